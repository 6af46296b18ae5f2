// A small check harness for the programs that run under Wine (no test framework is built for the
// cross toolchain): cases register themselves, a failed check reports and the case goes on, and
// the last line of the run is "N passed, N failed". A case that hangs ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

using CaseFn = void (*)();

struct Registrar {
    Registrar(const char* szName, CaseFn fn);
};

// Runs the cases whose names contain filter (all for an empty filter); the exit code.
int RunCases(const std::string& filter);

void Fail(const char* file, int line, const std::string& what);
// Names the table row a case is checking, so a failure says which one.
void SetRow(const std::string& row);

std::string Quote(const std::string& s);
std::string Hex(uint32_t u);
std::string Join(const std::vector<std::string>& items);

inline std::string Text(const std::string& s)
{
    return Quote(s);
}
inline std::string Text(const char* s)
{
    return s ? Quote(s) : "null";
}
inline std::string Text(bool b)
{
    return b ? "true" : "false";
}
inline std::string Text(long long n)
{
    return std::to_string(n);
}
inline std::string Text(unsigned long long n)
{
    return std::to_string(n);
}
inline std::string Text(int n)
{
    return std::to_string(n);
}
inline std::string Text(unsigned n)
{
    return std::to_string(n);
}
inline std::string Text(long n)
{
    return std::to_string(n);
}
inline std::string Text(unsigned long n)
{
    return std::to_string(n);
}
inline std::string Text(const void* p)
{
    return p ? Hex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))) : "null";
}
template <class T>
std::string Text(const std::vector<T>& v)
{
    std::string out = "{";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Text(static_cast<T>(v[i]));
    return out + "}";
}

template <class A, class B>
bool CheckEq(
    const A& actual, const B& expected, const char* szActual, const char* szExpected, const char* file, int line)
{
    if (actual == expected) return true;
    Fail(file, line,
        std::string(szActual) + " is " + Text(actual) + ", expected " + szExpected + " = " + Text(expected));
    return false;
}
// Two texts too long to read whole show their lengths and where they first differ.
bool CheckEq(const std::string& actual, const std::string& expected, const char* szActual, const char* szExpected,
    const char* file, int line);

// An HRESULT, for comparing and printing: hex, as the platform writes them.
struct Hr {
    uint32_t u;
    explicit Hr(long hr) : u(static_cast<uint32_t>(hr)) {}
    bool operator==(const Hr& o) const { return u == o.u; }
};
inline std::string Text(const Hr& hr)
{
    return Hex(hr.u);
}

}  // namespace e2e

#define E2E_CASE(name) \
    static void name(); \
    static const ::e2e::Registrar name##Registrar(#name, &name); \
    static void name()

#define CHECK(cond) ((cond) ? true : (::e2e::Fail(__FILE__, __LINE__, "CHECK(" #cond ")"), false))
#define CHECK_EQ(actual, expected) ::e2e::CheckEq((actual), (expected), #actual, #expected, __FILE__, __LINE__)
#define CHECK_HR(actual, expected) \
    ::e2e::CheckEq(::e2e::Hr(actual), ::e2e::Hr(expected), #actual, #expected, __FILE__, __LINE__)

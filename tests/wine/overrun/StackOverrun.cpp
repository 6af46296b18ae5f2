// A program whose one protected function overruns its stack buffer, built with the module's stack
// protector runtime and flags (cmake/Windows.cmake). The end-to-end test runs it and expects the
// process to end with STATUS_STACK_BUFFER_OVERRUN; it must never return from the overrun.
#include <cstdio>

namespace {

// Out of the compiler's sight, so that it can neither refuse the overrun nor reason it away.
__attribute__((noipa)) void Fill(char* p, int cb)
{
    for (int i = 0; i < cb; ++i) p[i] = 'x';
}

__attribute__((noinline)) int Overrun(int cb)
{
    char buf[16];
    Fill(buf, cb);
    return buf[0];
}

}  // namespace

int main()
{
    // 64 bytes into 16: past the guard, the saved registers and the return address.
    std::printf("the overrun came back: %d\n", Overrun(64));
    return 0;
}

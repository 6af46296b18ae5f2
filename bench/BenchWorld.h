// The stores the benchmarks run against: one target and one signature for appending, and a
// signature folder of a chosen size for the whole rule firing. Each can put its target back as it
// was, so that every iteration starts from the same store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FloorAppend.h"
#include "autosig/CustomAction.h"
#include "FaultingCallback.h"
#include "standin/world.h"

namespace bench {

enum class Target { Plain, Html };
// Where the signature's line feeds lie: none, one closing every 40 bytes, or nothing else.
enum class Breaks { None, Every40, Only };

// The signature sizes measured: empty, one chunk, a long letter, and two far beyond any letter.
constexpr size_t acbSignatures[] = {0, 200, 4 << 10, 1 << 20, 16 << 20};
// Folder sizes, and the positions drawn in them: the first, the last of the first batch, the
// first of the second batch and the last that the draw can reach, where the folder has them.
constexpr ULONG acMessages[] = {1, 100, 1000, 40000};
struct Position {
    ULONG cMessages;
    ULONG n;
};
std::vector<Position> Positions();
// A size in bytes as "4 KiB", "16 MiB".
std::string SizeName(size_t cb);

const char* TargetName(Target target);
const char* BreaksName(Breaks breaks);
bool ParseTarget(const std::string& text, Target* pTarget);
bool ParseBreaks(const std::string& text, Breaks* pBreaks);

// cb bytes of signature text with its line feeds where breaks says, and no HTML marker.
std::string SignatureText(size_t cb, Breaks breaks);

// One signature message and one target message in the default store, and a session over them.
class AppendWorld {
public:
    AppendWorld(Target target, Breaks breaks, size_t cbSignature);
    ~AppendWorld();
    AppendWorld(const AppendWorld&) = delete;
    AppendWorld& operator=(const AppendWorld&) = delete;

    // One call of AppendSignatureBody, of its floor, or of the copy limit; the target is not put back.
    HRESULT Append();
    HRESULT Floor();
    void Copy();
    // The target as it was before anything was appended to it.
    void ResetTarget();

private:
    standin::World world;
    standin::Message* lpSignature;
    standin::Message* lpTarget;
    std::vector<BYTE> signatureId;
    std::vector<BYTE> targetId;
    LPMAPISESSION lpSession;
    std::string signatureText;
    std::string written;  // what appending writes behind the separator, in pieces of one read each
    std::vector<ULONG> pieceSizes;
    std::vector<BYTE> copyTarget;
};

// The clock, in seconds since 1970, at which a folder of cMessages messages draws position n.
uint32_t ClockFor(ULONG cMessages, ULONG n);

// A "Signature" folder whose subfolder holds cMessages messages, a plain target in another
// folder, and the action as the host holds it.
class ExecuteWorld {
public:
    explicit ExecuteWorld(ULONG cMessages);
    ~ExecuteWorld();
    ExecuteWorld(const ExecuteWorld&) = delete;
    ExecuteWorld& operator=(const ExecuteWorld&) = delete;

    // The body of the message at position n (from 1).
    void SetSignatureBody(ULONG n, std::string text);
    // Fires the rule on the target, as the host does.
    HRESULT Execute();
    void ResetTarget();
    ICustomAction* Action() const { return lpAction; }
    // The subfolder of signatures, opened through a session of its own, as anyone may open it.
    HRESULT OpenSignatureSet(LPMAPISESSION* lppSession, LPMAPIFOLDER* lppFolder);

private:
    standin::World world;
    support::FaultingCallback host{&world};
    standin::Folder* lpSignatures;
    standin::Message* lpTarget;
    std::vector<BYTE> targetId;
    std::string folderName;
    ICustomAction* lpAction;
};

}  // namespace bench

#include "Commands.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <random>
#include <system_error>

#include "ActionLoader.h"
#include "DiskStore.h"
#include "HostCallback.h"
#include "HostUi.h"
#include "HrNames.h"
#include "StoreLock.h"
#include "Interrupts.h"
#include "PausePoint.h"
#include "StoreNames.h"
#include "autosig/ActionRules.h"

namespace host {

namespace {

// Seconds between the demo's fires. The draw is seeded from the clock in seconds, and with the
// samples' three signatures the pick stays for about 4 seconds (docs/install.md has the figures).
constexpr uint32_t cDemoClockStep = 4;

std::string Relative(const DiskStore& store, const fs::path& path)
{
    return path.lexically_relative(store.root.parent_path()).string();
}

void PrintBoxes()
{
    for (const std::string& box : BoxesShown()) std::cerr << box << "\n";
}

// The session's objects and the action for one command; the action is released last.
class HostedAction {
public:
    bool Start(std::string& error)
    {
        ResetPlatform();
        pAction = CreateAction(error);
        return pAction != nullptr;
    }
    ~HostedAction()
    {
        if (pAction) pAction->Release();
    }
    ICustomAction* operator->() const { return pAction; }

private:
    ICustomAction* pAction = nullptr;
};

struct Chosen {
    HRESULT hr;
    std::string name;
    std::string badChoice;            // why the given entry could not be chosen (it is not in the list)
    std::vector<std::string> listed;  // the dialog's list as shown, when an entry was given
};

// Runs Configure as the mail client does; choose is 1-based, or 0 to ask on the terminal.
bool RunConfigure(DiskStore& store, int choose, Chosen& chosen, std::string& error)
{
    HostedAction action;
    if (!action.Start(error)) return false;
    host::HostCallback callback(&store.world);
    callback.hwnd = OwnerWindow();
    char szName1[cchFolderNameMax + 1] = {};
    char szName2[cchFolderNameMax + 1] = {};
    chosen.hr = AnswerSelection(
        [&] { return action->Configure(&callback, szName1, cchFolderNameMax, szName2, cchFolderNameMax); }, choose,
        chosen.listed, chosen.badChoice);
    PrintBoxes();
    if (chosen.hr == S_OK && chosen.badChoice.empty()) chosen.name = szName1;
    return true;
}

// The message that the action opened as the signature: the first message the session opened
// during the call, which lies in the set the parameter names.
const DiskMessage* ChosenSignature(const DiskStore& store)
{
    if (!store.Set()) return nullptr;
    const std::vector<const standin::Message*> opened = store.world.OpenedMessages();
    if (opened.empty()) return nullptr;
    for (const DiskMessage& m : store.messages) {
        if (m.folder == store.Set() && m.message == opened.front()) return &m;
    }
    return nullptr;
}

struct Fired {
    std::optional<uint32_t> clock;  // the draw's, when the host gave it
    std::string clockWhy;           // why it could not, when it could not
    HRESULT hr;
    std::string displayText;
    const DiskMessage* signature;
    bool saved;
    size_t cBoxes;
};

bool RunFire(DiskStore& store, const DiskMessage& target, const std::string& folder, std::optional<uint32_t> at,
    Fired& fired, std::string& error)
{
    HostedAction action;
    if (!action.Start(error)) return false;
    // Without --at the clock is read once and given to the draw, so that the pick can be repeated.
    const uint32_t clock = at ? *at : static_cast<uint32_t>(std::time(nullptr));
    if (SetDrawClock(clock, fired.clockWhy)) {
        fired.clock = clock;
    } else if (at) {
        error = fired.clockWhy;
        return false;
    }
    host::HostCallback callback(&store.world);
    std::vector<BYTE> eid = store.world.EntryIdOf(*target.message);
    std::string parameter = folder;
    const int savesBefore = target.message->saves;
    fired.hr = AnswerBoxes([&] {
        return action->Execute(
            &callback, &parameter[0], static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
    });
    fired.signature = ChosenSignature(store);
    fired.saved = target.message->saves > savesBefore;
    fired.cBoxes = BoxesShown().size();
    std::string text(parameter.size() + 1, '\0');
    if (SUCCEEDED(action->GetDisplayText(0, &parameter[0], &text[0], static_cast<ULONG>(parameter.size()))))
        fired.displayText = text.c_str();
    PrintBoxes();
    return true;
}

std::string FileOf(const DiskStore& store, const DiskMessage& m, bool fHtml)
{
    return Relative(store, m.stem) + (fHtml ? ".html" : m.hadBody ? ".txt" : m.hadHtml ? ".html" : ".msg");
}

// Which body of the target the action appended to: the HTML one when it has one.
bool AppendsToHtml(const DiskMessage& target)
{
    return target.message->html.has_value();
}

// One plain sentence on what the action did, or why it added nothing.
std::string WhatHappened(
    const DiskStore& store, const DiskMessage& target, const std::string& folder, const Fired& fired, bool fDryRun)
{
    const std::string signature = fired.signature ? FileOf(store, *fired.signature, false) : std::string();
    if (fired.saved) {
        const std::string body = AppendsToHtml(target) ? "HTML body" : "plain-text body";
        if (fDryRun)
            return FileOf(store, target, AppendsToHtml(target)) + " would get the signature " + signature + " in its " +
                body + " (dry run, nothing written):";
        return FileOf(store, target, AppendsToHtml(target)) + " updated: the signature " + signature +
            " was appended to its " + body + ".";
    }
    if (SUCCEEDED(fired.hr)) {
        if (!store.SignatureRoot())
            return "no \"Signature\" folder at the top of the store: the action succeeds and adds nothing.";
        if (!store.Set())
            return "no set named \"" + Printed(folder) + "\" under Signature: the action succeeds and adds nothing.";
        if (store.Set()->messages.empty())
            return "the set \"" + Printed(store.Set()->name) +
                "\" holds no signature: the action succeeds and adds nothing.";
        return "the action succeeded (" + HrName(fired.hr) + ") and added nothing.";
    }
    if (fired.hr == E_ACCESSDENIED && fired.signature && fired.signature->message->readOnly)
        return "the signature " + signature +
            " may not be modified (its file is read-only), and the action opens "
            "signatures for modification: nothing appended.";
    if (fired.hr == E_ACCESSDENIED && target.message->readOnly)
        return "the message may not be modified (its file is read-only): nothing appended.";
    if (fired.hr == MAPI_E_NOT_FOUND && !target.message->body && !target.message->html)
        return "the message has no body: nothing to append to.";
    if (fired.hr == MAPI_E_NOT_FOUND && fired.signature && !fired.signature->message->body)
        return "the signature " + signature + " has no plain-text body: nothing appended.";
    return "the action failed (" + HrName(fired.hr) + ")" +
        (fired.cBoxes ? " after " + std::to_string(fired.cBoxes) + (fired.cBoxes == 1 ? " error box" : " error boxes")
                      : std::string()) +
        ": nothing appended.";
}

// Fires once on a store, as fire does; the demo fires through it too.
int FireOnce(const FireOptions& options, const char* szWho)
{
    auto couldNotRun = [&](const std::string& error) {
        std::cerr << szWho << ": " << error << "\n";
        return kExitCouldNotRun;
    };
    // The rule's parameter, as the store spells its names.
    std::string parameter;
    if (!StoreName(options.folder, parameter)) {
        std::cerr
            << szWho << ": --folder " << PrintedSpelling(options.folder)
            << ": has a character outside code page 1252, the store's, or is no valid UTF-8, so it names no set\n";
        return kExitUsage;
    }
    DiskStore store;
    std::string error;
    if (!store.Open(options.store, error)) return couldNotRun(error);
    // Held from reading the message to renaming its new copy: no other run's update is lost.
    StoreLock lock;
    switch (lock.Take(store.root, !options.dryRun, options.waitSeconds, error)) {
    case StoreLock::Result::Held: break;
    case StoreLock::Result::Busy:
        return couldNotRun(store.root.string() + ": the store is busy: another run held it for " +
            std::to_string(static_cast<long>(options.waitSeconds)) + " s; try again later");
    case StoreLock::Result::Failed: return couldNotRun(error);
    }
    if (!store.LoadSignatures(&parameter, error)) return couldNotRun(error);
    const DiskMessage* pTarget = store.LoadMessage(options.message, error);
    if (!pTarget) return couldNotRun(error);

    // Under the lock, a temporary file beside the message is a killed run's leftover, unless a run
    // that took another folder for the store's top is writing it: only one that no run has
    // written for a minute is taken for a leftover.
    const fs::path dir = pTarget->stem.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ecFile;
        if (!IsTempFileName(name) || !it->is_regular_file(ecFile) || ecFile) continue;
        const auto written = fs::last_write_time(it->path(), ecFile);
        if (ecFile) continue;
        if (fs::file_time_type::clock::now() - written < std::chrono::minutes(1)) {
            std::cerr << szWho << ": " << it->path().string()
                      << ": a temporary file written in the last minute, perhaps by another run; left alone\n";
            continue;
        }
        if (options.dryRun) {
            std::cerr << szWho << ": " << it->path().string() << ": left by an interrupted run (remove it)\n";
        } else {
            std::error_code ecRemove;
            fs::remove(it->path(), ecRemove);
            std::cerr << szWho << ": " << it->path().string() << ": left by an interrupted run, "
                      << (ecRemove ? "cannot be removed: " + ecRemove.message() : std::string("removed")) << "\n";
        }
    }

    Fired fired{};
    if (!RunFire(store, *pTarget, parameter, options.at, fired, error)) return couldNotRun(error);
    if (!store.loadError.empty()) return couldNotRun(store.loadError);  // the drawn signature
    std::cout << "rule: " << Printed(fired.displayText) << "\n";
    if (!options.at)
        std::cout << "clock: " << (fired.clock ? std::to_string(*fired.clock) : "the system's (" + fired.clockWhy + ")")
                  << "\n";
    std::cout << "signature: " << (fired.signature ? Relative(store, fired.signature->stem) : std::string("none"))
              << "\n";
    std::cout << "result: " << HrName(fired.hr) << "\n";
    // Out before the write-back: a signal once the message is replaced ends the run, and the
    // lines must not die in the buffer of a pipe or file.
    std::cout.flush();
    // The sentence tells what the file now holds: it is written first.
    if (fired.saved && !options.dryRun && !store.WriteBack(*pTarget, error)) {
        std::cout << FileOf(store, *pTarget, AppendsToHtml(*pTarget))
                  << " is unchanged: the action saved it, but it could not be written\n";
        return couldNotRun(error);
    }
    std::cout << WhatHappened(store, *pTarget, parameter, fired, options.dryRun) << "\n";
    if (fired.saved && options.dryRun) {
        const standin::Message& m = *pTarget->message;
        const std::optional<std::string>& body = AppendsToHtml(*pTarget) ? m.html : m.body;
        if (body) std::cout << *body;
        return kExitDone;
    }
    return SUCCEEDED(fired.hr) ? kExitDone : kExitFailed;
}

// A new folder of the demo's own below the system's temporary folder.
bool MakeTempDirectory(fs::path& dir, std::string& error)
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return false;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        dir = base / ("autosig-demo-" + std::to_string(random() % 1000000000u));
        if (fs::create_directory(dir, ec)) return true;  // false when it exists: try another name
        if (ec) {
            error = dir.string() + ": " + ec.message();
            return false;
        }
    }
    error = base.string() + ": no free name for the demo's folder";
    return false;
}

// The demo's copy, removed at the end unless it is to be kept.
class DemoCopy {
public:
    explicit DemoCopy(bool fKeepIt) : fKeep(fKeepIt) {}
    ~DemoCopy()
    {
        if (dir.empty()) return;
        if (fKeep) {
            std::cout << "The changed copy is kept in " << (dir / "store").string() << "\n";
            return;
        }
        PausePoint(szPauseDemoRemoving);
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (ec) std::cerr << "autosig-host demo: " << dir.string() << ": cannot be removed: " << ec.message() << "\n";
    }
    fs::path dir;

private:
    bool fKeep;
};

// The messages of the store outside its Signature folder, by path, in byte order per folder.
void SampleMessages(const fs::path& dir, bool fTop, std::vector<fs::path>& found)
{
    std::vector<DirEntry> entries;
    std::string error;
    if (!ListDirectory(dir, entries, error)) return;
    std::string last;
    for (const DirEntry& e : entries) {
        const fs::path p(e.name);
        if (e.kind != DirEntry::File || !IsMessageExtension(p.extension().string())) continue;
        if (p.stem().string() == last) continue;
        last = p.stem().string();
        found.push_back(dir / last);
    }
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder && !(fTop && SameName(e.name, "Signature")))
            SampleMessages(dir / e.name, false, found);
    }
}

void PrintBodies(const fs::path& storeParent, const fs::path& stem, const char* szWhen)
{
    bool fAny = false;
    for (const char* szExt : {".txt", ".html"}) {
        fs::path file = stem;
        file += szExt;
        std::string bytes, error;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec) || !ReadFileBytes(file, bytes, error)) continue;
        std::cout << "--- " << file.lexically_relative(storeParent).string() << " " << szWhen << " ---\n"
                  << bytes << "\n";
        fAny = true;
    }
    if (!fAny)
        std::cout << "--- " << stem.lexically_relative(storeParent).string() << " " << szWhen << ": no body ---\n";
}

// Sets start to the clock of the demo's first fire and says so; leaves it unset where the host
// cannot give the action a clock, and says why (the fires take the system's then). False when a
// clock was asked for with --at and cannot be given.
bool DemoClock(const DemoOptions& options, std::optional<uint32_t>& start)
{
    const uint32_t wanted = options.at ? *options.at : static_cast<uint32_t>(std::time(nullptr));
    std::string why;
    if (SetDrawClock(wanted, why)) {
        start = wanted;
        std::cout << "The draw is seeded from the clock in seconds, and fires within a few seconds often pick the "
                     "same signature: each fire here runs at a clock "
                  << cDemoClockStep << " seconds after the one before, from " << wanted
                  << ". 'autosig-host fire --at SECONDS' repeats one.\n\n";
        return true;
    }
    if (options.at) {
        std::cerr << "autosig-host demo: " << why << "\n";
        return false;
    }
    std::cout << "The fires take the system's clock (" << why
              << "): fires a few seconds apart often pick the same signature.\n\n";
    return true;
}

// The demo up to its end; a recorded signal ends it at the next step.
int RunDemo(const DemoOptions& options, DemoCopy& copy)
{
    std::error_code ec;
    const fs::path source = fs::path(options.examples) / "store";
    if (!fs::is_directory(source, ec)) {
        std::cerr << "autosig-host demo: " << source.string() << ": no sample store there\n";
        return kExitCouldNotRun;
    }
    std::string error;
    if (!MakeTempDirectory(copy.dir, error)) {
        std::cerr << "autosig-host demo: " << error << "\n";
        return kExitCouldNotRun;
    }
    const fs::path storePath = copy.dir / "store";
    fs::copy(source, storePath, fs::copy_options::recursive, ec);
    if (ec) {
        std::cerr << "autosig-host demo: cannot copy " << source.string() << " to " << storePath.string() << ": "
                  << ec.message() << "\n";
        return kExitCouldNotRun;
    }
    std::cout << "Sample store copied to " << storePath.string() << "\n\n" << std::flush;
    PausePoint(szPauseDemoCopied);
    if (RecordedInterrupt()) return kExitFailed;

    Chosen chosen{};
    {
        DiskStore store;
        if (!store.Open(storePath, error) || !store.LoadSignatures(nullptr, error)) {
            std::cerr << "autosig-host demo: " << error << "\n";
            return kExitCouldNotRun;
        }
        // An action that cannot be loaded is a run that could not start, not one that failed.
        if (!RunConfigure(store, 1, chosen, error)) {
            std::cerr << "autosig-host demo: " << error << "\n";
            return kExitCouldNotRun;
        }
        if (chosen.hr != S_OK || !chosen.badChoice.empty()) {
            std::cerr << "autosig-host demo: configure failed: "
                      << (!chosen.badChoice.empty() ? "the first entry: " + chosen.badChoice : HrName(chosen.hr))
                      << "\n";
            return kExitFailed;
        }
    }
    std::cout << "configure: the first signature set in the dialog is \"" << Printed(chosen.name) << "\"\n\n";
    std::optional<uint32_t> clock;
    if (!DemoClock(options, clock)) return kExitCouldNotRun;

    std::vector<fs::path> samples;
    SampleMessages(storePath, true, samples);
    int exitCode = kExitDone;
    for (const fs::path& stem : samples) {
        if (RecordedInterrupt()) return kExitFailed;
        std::cout << "=== fire on " << stem.lexically_relative(copy.dir).string();
        if (clock) std::cout << " at clock " << *clock;
        std::cout << " ===\n";
        PrintBodies(copy.dir, stem, "before");
        FireOptions fire;
        fire.store = SpelledPath(storePath);
        fire.folder = Spelled(chosen.name);
        fire.message = SpelledPath(stem);
        fire.at = clock;
        std::cout.flush();
        const int rc = FireOnce(fire, "autosig-host demo");
        MarkReplaced(fs::path());  // its outcome is told: a signal from now on has nothing to add
        if (rc == kExitCouldNotRun) exitCode = rc;
        PrintBodies(copy.dir, stem, "after");
        std::cout << "\n";
        if (clock) *clock += cDemoClockStep;
    }
    if (RecordedInterrupt()) return kExitFailed;
    if (!options.keep) std::cout << "The copy in " << copy.dir.string() << " is removed (--keep keeps it)\n";
    return exitCode;
}

}  // namespace

int Configure(const ConfigureOptions& options)
{
    DiskStore store;
    std::string error;
    if (!store.Open(options.store, error) || !store.LoadSignatures(nullptr, error)) {
        std::cerr << "autosig-host configure: " << error << "\n";
        return kExitCouldNotRun;
    }
    Chosen chosen{};
    if (!RunConfigure(store, options.choose.value_or(0), chosen, error)) {
        std::cerr << "autosig-host configure: " << error << "\n";
        return kExitCouldNotRun;  // the action cannot be loaded or created
    }
    // The list the number was taken from, as the terminal shows it: the Windows build's list box
    // sorts as the user's locale collates, so a number can name another set there.
    for (size_t i = 0; i < chosen.listed.size(); ++i)
        std::cerr << "  " << (i + 1) << ". " << Printed(chosen.listed[i]) << "\n";
    if (!chosen.badChoice.empty())
        return UsageError("configure: --choose " + options.chooseAsGiven + ": " + chosen.badChoice);
    if (chosen.hr != S_OK) {
        std::cerr << "autosig-host configure: no folder chosen (" << HrName(chosen.hr) << ")\n";
        return kExitFailed;
    }
    std::cout << Printed(chosen.name) << "\n";
    return kExitDone;
}

int Fire(const FireOptions& options)
{
    RemoveTempFileOnSignals();
    return FireOnce(options, "autosig-host fire");
}

// A signal only stops the demo (its handler records it): the copy is removed, and then the
// program ends by that signal.
int Demo(const DemoOptions& options)
{
    RecordInterrupts();
    int exitCode = kExitDone;
    {
        DemoCopy copy(options.keep);
        exitCode = RunDemo(options, copy);
    }
    EndByRecordedInterrupt();
    PausePoint(szPauseDemoEnded);
    return exitCode;
}

}  // namespace host

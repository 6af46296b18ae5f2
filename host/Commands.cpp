#include "Commands.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <iostream>
#include <map>
#include <random>
#include <system_error>

#include "ActionLoader.h"
#include "DiskStore.h"
#include "HostUi.h"
#include "HrNames.h"
#include "standin/audit.h"
#include "HostCallback.h"

namespace host {

namespace {

constexpr size_t cchFolderNameMax = 259;       // the longest rule parameter the action takes
constexpr size_t cSignaturesReachable = 32768;  // the draw yields positions 1 to 32768

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

std::string Relative(const DiskStore& store, const fs::path& path)
{
    return path.lexically_relative(store.root.parent_path()).string();
}

// The first immediate subfolder whose name matches without regard to letter case, as the
// store's restricted table query finds it.
standin::Folder* FirstMatch(standin::Folder& parent, const std::string& name)
{
    for (auto& child : parent.folders) {
        if (child->hasName && SameName(child->name, name)) return child.get();
    }
    return nullptr;
}

// Whether folder is root or lies below it.
bool IsWithin(const standin::Folder* folder, const standin::Folder* root)
{
    if (!root) return false;
    if (folder == root) return true;
    for (const auto& child : root->folders) {
        if (IsWithin(folder, child.get())) return true;
    }
    return false;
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
        error);
    PrintBoxes();
    if (!error.empty()) return false;
    if (chosen.hr == S_OK) chosen.name = szName1;
    return true;
}

// The message that the action opened as the signature: the first message the session opened
// during the call, which lies in the set the parameter names (names are unique in a folder).
const DiskMessage* ChosenSignature(DiskStore& store, const std::string& folder)
{
    standin::Folder* pRoot = FirstMatch(store.world.stores[0]->root, "Signature");
    standin::Folder* pSet = pRoot ? FirstMatch(*pRoot, folder) : nullptr;
    if (!pSet) return nullptr;
    for (const standin::Call& call : standin::Calls()) {
        if (call.op != "IMAPISession::OpenEntry") continue;
        for (const DiskMessage& m : store.messages) {
            if (m.folder == pSet && call.detail == "message:" + m.message->name + " iid=IID_IMessage") return &m;
        }
        return nullptr;
    }
    return nullptr;
}

struct Fired {
    HRESULT hr;
    std::string displayText;
    const DiskMessage* signature;
    bool saved;
};

bool RunFire(DiskStore& store, const DiskMessage& target, const std::string& folder, std::optional<uint32_t> at,
    Fired& fired, std::string& error)
{
    HostedAction action;
    if (!action.Start(error)) return false;
    if (at && !SetDrawClock(*at, error)) return false;
    host::HostCallback callback(&store.world);
    std::vector<BYTE> eid = store.world.EntryIdOf(*target.message);
    std::string parameter = folder;
    const int savesBefore = target.message->saves;
    fired.hr = AnswerBoxes([&] {
        return action->Execute(&callback, &parameter[0], static_cast<ULONG>(eid.size()),
            reinterpret_cast<LPENTRYID>(eid.data()));
    });
    fired.signature = ChosenSignature(store, folder);
    fired.saved = target.message->saves > savesBefore;
    std::string text(parameter.size() + 1, '\0');
    if (SUCCEEDED(action->GetDisplayText(0, &parameter[0], &text[0], static_cast<ULONG>(parameter.size()))))
        fired.displayText = text.c_str();
    PrintBoxes();
    return true;
}

// What is wrong with the named set, or empty when it can be fired on.
std::string FindSet(DiskStore& store, const std::string& folder)
{
    standin::Folder* pRoot = FirstMatch(store.world.stores[0]->root, "Signature");
    if (!pRoot) return store.root.string() + ": no \"Signature\" folder at the top of the store";
    if (!FirstMatch(*pRoot, folder)) {
        const DiskFolder* pDisk = store.FolderOf(pRoot);
        return (pDisk ? pDisk->path.string() : store.root.string()) + ": no signature set named \"" + folder + "\"";
    }
    return std::string();
}

std::string Body(const standin::Message& m, bool fHtml)
{
    const std::optional<std::string>& v = fHtml ? m.html : m.body;
    return v ? *v : std::string();
}

void PrintBodies(const DiskStore& store, const DiskMessage& m, const char* szWhen)
{
    if (m.message->body)
        std::cout << "--- " << Relative(store, m.stem) << ".txt " << szWhen << " ---\n" << *m.message->body << "\n";
    if (m.message->html)
        std::cout << "--- " << Relative(store, m.stem) << ".html " << szWhen << " ---\n" << *m.message->html << "\n";
    if (!m.message->body && !m.message->html)
        std::cout << "--- " << Relative(store, m.stem) << " " << szWhen << ": no body ---\n";
}

}  // namespace

int Configure(const ConfigureOptions& options)
{
    DiskStore store;
    std::string error;
    if (!store.Load(options.store, error)) {
        std::cerr << "autosig-host configure: " << error << "\n";
        return 1;
    }
    Chosen chosen{};
    if (!RunConfigure(store, options.choose.value_or(0), chosen, error)) {
        std::cerr << "autosig-host configure: " << error << "\n";
        return 1;
    }
    if (chosen.hr != S_OK) {
        std::cerr << "autosig-host configure: no folder chosen (" << HrName(chosen.hr) << ")\n";
        return 1;
    }
    std::cout << chosen.name << "\n";
    return 0;
}

int Fire(const FireOptions& options)
{
    DiskStore store;
    std::string error;
    if (!store.Load(options.store, error)) {
        std::cerr << "autosig-host fire: " << error << "\n";
        return 1;
    }
    const DiskMessage* pTarget = store.Find(options.message, error);
    if (!pTarget) {
        std::cerr << "autosig-host fire: " << error << "\n";
        return 1;
    }
    error = FindSet(store, options.folder);
    if (!error.empty()) {
        std::cerr << "autosig-host fire: " << error << "\n";
        return 1;
    }
    Fired fired{};
    if (!RunFire(store, *pTarget, options.folder, options.at, fired, error)) {
        std::cerr << "autosig-host fire: " << error << "\n";
        return 1;
    }
    std::cout << "rule: " << fired.displayText << "\n";
    std::cout << "signature: " << (fired.signature ? Relative(store, fired.signature->stem) : std::string("none"))
              << "\n";
    std::cout << "result: " << HrName(fired.hr) << "\n";
    if (!fired.saved) {
        std::cout << "message: " << Relative(store, pTarget->stem) << " unchanged\n";
        return SUCCEEDED(fired.hr) ? 0 : 1;
    }
    if (options.dryRun) {
        std::cout << "message: " << Relative(store, pTarget->stem) << " would become (dry run, nothing written):\n";
        const bool fHtml = pTarget->message->html && (!pTarget->hadHtml || *pTarget->message->html != pTarget->html);
        std::cout << Body(*pTarget->message, fHtml);
        return 0;
    }
    if (!store.WriteBack(*pTarget, error)) {
        std::cerr << "autosig-host fire: " << error << "\n";
        return 1;
    }
    std::cout << "message: " << Relative(store, pTarget->stem) << " updated\n";
    return SUCCEEDED(fired.hr) ? 0 : 1;
}

int Check(const std::string& storePath)
{
    DiskStore store;
    std::string error;
    if (!store.Load(storePath, error)) {
        std::cerr << "autosig-host check: " << error << "\n";
        return 1;
    }
    std::vector<std::string> findings;
    standin::Folder& top = store.world.stores[0]->root;
    auto pathOf = [&](const standin::Folder* f) {
        const DiskFolder* d = store.FolderOf(f);
        return d ? d->path.string() : store.root.string();
    };
    // Folders whose names differ only in letter case: the table finds the first, always.
    auto sameNames = [&](standin::Folder& parent, const char* szWhat) {
        std::map<std::string, standin::Folder*> first;
        for (auto& child : parent.folders) {
            auto [it, fNew] = first.emplace(Lower(child->name), child.get());
            if (!fNew)
                findings.push_back(pathOf(child.get()) + ": " + szWhat + " whose name differs from " +
                    pathOf(it->second) + " only in letter case; only " + pathOf(it->second) + " is ever used");
        }
    };
    standin::Folder* pRoot = FirstMatch(top, "Signature");
    if (!pRoot) {
        findings.push_back(store.root.string() + ": no \"Signature\" folder at the top of the store");
    } else {
        for (auto& child : top.folders) {
            if (child.get() != pRoot && SameName(child->name, "Signature"))
                findings.push_back(pathOf(child.get()) + ": a second \"Signature\" folder; only " + pathOf(pRoot) +
                    " is ever used");
        }
        sameNames(*pRoot, "a signature set");
        for (auto& set : pRoot->folders) {
            const std::string path = pathOf(set.get());
            if (set->name.size() > cchFolderNameMax)
                findings.push_back(path + ": the set's name has " + std::to_string(set->name.size()) +
                    " characters; at most " + std::to_string(cchFolderNameMax) + " can be chosen");
            if (set->messages.empty())
                findings.push_back(path + ": an empty set; firing on it appends nothing");
            if (set->messages.size() > cSignaturesReachable)
                findings.push_back(path + ": " + std::to_string(set->messages.size()) +
                    " signatures; only the first " + std::to_string(cSignaturesReachable) + " are ever chosen");
            for (const DiskMessage& m : store.messages) {
                if (m.folder == set.get() && !m.hadBody)
                    findings.push_back(m.stem.string() + (m.hadHtml ? ".html" : ".msg") +
                        ": a signature without a plain-text body (" + m.stem.filename().string() +
                        ".txt); firing on it fails with MAPI_E_NOT_FOUND");
            }
        }
    }
    for (const std::string& f : findings) std::cout << f << "\n";
    return findings.empty() ? 0 : 1;
}

int Demo(const DemoOptions& options)
{
    std::error_code ec;
    const fs::path source = fs::path(options.examples) / "store";
    if (!fs::is_directory(source, ec)) {
        std::cerr << "autosig-host demo: " << source.string() << ": no sample store there\n";
        return 1;
    }
    fs::path copy;
    std::string error;
    if (!MakeTempDirectory(copy, error)) {
        std::cerr << "autosig-host demo: " << error << "\n";
        return 1;
    }
    fs::copy(source, copy / "store", fs::copy_options::recursive, ec);
    if (ec) {
        std::cerr << "autosig-host demo: cannot copy " << source.string() << " to " << copy.string() << ": "
                  << ec.message() << "\n";
        return 1;
    }
    const fs::path storePath = copy / "store";
    std::cout << "Sample store copied to " << storePath.string() << "\n\n";

    DiskStore store;
    if (!store.Load(storePath, error)) {
        std::cerr << "autosig-host demo: " << error << "\n";
        return 1;
    }
    Chosen chosen{};
    if (!RunConfigure(store, 1, chosen, error) || chosen.hr != S_OK) {
        std::cerr << "autosig-host demo: configure failed: " << (error.empty() ? HrName(chosen.hr) : error) << "\n";
        return 1;
    }
    std::cout << "configure: the first signature set in the dialog is \"" << chosen.name << "\"\n\n";

    standin::Folder* pRoot = FirstMatch(store.world.stores[0]->root, "Signature");
    int exitCode = 0;
    for (const DiskMessage& m : store.messages) {
        if (IsWithin(m.folder, pRoot)) continue;  // a signature
        std::cout << "=== fire on " << Relative(store, m.stem) << " ===\n";
        PrintBodies(store, m, "before");
        Fired fired{};
        if (!RunFire(store, m, chosen.name, options.at, fired, error)) {
            std::cerr << "autosig-host demo: " << error << "\n";
            return 1;
        }
        std::cout << "signature: " << (fired.signature ? Relative(store, fired.signature->stem) : "none")
                  << "; result: " << HrName(fired.hr) << "\n";
        if (fired.saved && !store.WriteBack(m, error)) {
            std::cerr << "autosig-host demo: " << error << "\n";
            exitCode = 1;
        }
        PrintBodies(store, m, fired.saved ? "after" : "after (unchanged)");
        std::cout << "\n";
    }
    std::cout << "The changed copy is in " << storePath.string() << "\n";
    return exitCode;
}

}  // namespace host

// The store face's data: building stores, folders and messages. Plain data, compiled into every
// program that builds a world, whichever side of a DLL its session lives on.
#include "standin/world.h"

namespace standin {

Folder& Folder::AddFolder(std::string folderName)
{
    folders.push_back(std::make_unique<Folder>());
    folders.back()->name = std::move(folderName);
    return *folders.back();
}

Message& Folder::AddMessage(
    std::string messageName, std::optional<std::string> bodyText, std::optional<std::string> htmlText)
{
    messages.push_back(std::make_unique<Message>());
    Message& m = *messages.back();
    m.name = std::move(messageName);
    m.body = std::move(bodyText);
    m.html = std::move(htmlText);
    return m;
}

Folder* Folder::Child(std::string_view folderName)
{
    for (const auto& f : folders)
        if (f->name == folderName) return f.get();
    return nullptr;
}

Store& World::AddStore(std::string storeName, bool isDefault)
{
    stores.push_back(std::make_unique<Store>());
    Store& s = *stores.back();
    s.name = std::move(storeName);
    s.isDefault = isDefault;
    s.root.name = "IPM_SUBTREE";
    return s;
}

Folder& World::AddSignatureRoot(std::string rootName)
{
    Store* store = nullptr;
    for (const auto& s : stores)
        if (s->isDefault) store = s.get();
    if (!store) store = &AddStore("Default", true);
    return store->root.AddFolder(std::move(rootName));
}

}  // namespace standin

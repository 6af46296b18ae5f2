// Readers for compiled Windows resources: the entries of a .res file, and the data of a DIALOGEX
// template and of a version block. The data readers take the bytes of one resource, so they serve
// a module's resource section as well as a .res file. Every field is read as stored, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resfile {

// A resource type, name, menu or window class: an ordinal or a string.
struct NameOrId {
    bool isId = false;
    uint16_t id = 0;
    std::string name;  // UTF-16 narrowed; characters above 0x7F become '?'

    static NameOrId Id(uint16_t value) { return NameOrId{true, value, {}}; }
    bool operator==(const NameOrId& other) const
    {
        return isId == other.isId && (isId ? id == other.id : name == other.name);
    }
};

constexpr uint16_t RT_DIALOG = 5;
constexpr uint16_t RT_VERSION = 16;

struct Resource {
    NameOrId type;
    NameOrId name;
    uint32_t dataVersion = 0;
    uint16_t memoryFlags = 0;
    uint16_t language = 0;
    uint32_t version = 0;
    uint32_t characteristics = 0;
    std::vector<uint8_t> data;
};

// The records of a .res file in file order, without the leading empty record. Null with *why
// set when the bytes are not a well-formed .res file.
std::optional<std::vector<Resource>> ParseResFile(const std::vector<uint8_t>& bytes, std::string* why);
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* why);
const Resource* Find(const std::vector<Resource>& resources, uint16_t type, uint16_t name);

struct DialogItemEx {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    NameOrId windowClass;
    NameOrId title;
    std::vector<uint8_t> creationData;
};

struct DialogEx {
    uint16_t dlgVer = 0;
    uint16_t signature = 0;
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    uint16_t cDlgItems = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId windowClass;
    std::string title;
    // Present only with DS_SETFONT or DS_SHELLFONT.
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::string typeface;
    std::vector<DialogItemEx> items;
};

std::optional<DialogEx> ParseDialogEx(const std::vector<uint8_t>& data, std::string* why);

// The predefined control classes that a template can name by ordinal.
std::string ControlClassName(const NameOrId& windowClass);

// One node of a version block: VS_VERSION_INFO, StringFileInfo, a string table, a string, ...
struct VersionNode {
    std::string key;
    uint16_t valueLength = 0;  // as stored: bytes for binary values, characters for text
    uint16_t type = 0;         // 1 text, 0 binary
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;

    const VersionNode* Child(const std::string& childKey) const;
    std::string Text() const;  // the value of a text node, without its NUL
};

struct FixedFileInfo {
    uint32_t signature, strucVersion, fileVersionMS, fileVersionLS, productVersionMS, productVersionLS,
        fileFlagsMask, fileFlags, fileOS, fileType, fileSubtype, fileDateMS, fileDateLS;
};

std::optional<VersionNode> ParseVersionInfo(const std::vector<uint8_t>& data, std::string* why);
std::optional<FixedFileInfo> FixedInfo(const VersionNode& root);
// The value of a string in the first string table of StringFileInfo.
std::optional<std::string> VersionString(const VersionNode& root, const std::string& key);

}  // namespace resfile

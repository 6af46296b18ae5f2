/*
 * Decodes compiled Win32 resources from bytes in memory. ParseResFile splits a .res image, such as
 * ReadFile returns, into records; Find picks one by its numeric type and name, and its data goes
 * to ParseDialogEx or ParseVersionInfo. The parsers read through Reader, whose failure flag stays
 * set once raised, so they can read a run of fields and test Ok() once at the end. A failed parse
 * returns an empty optional and puts the reason in *why if why is not null. Version data becomes a
 * tree of nodes, which FixedInfo and VersionString then query.
 */
#include "standin/ResFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace resfile {

namespace {

// Little-endian reads over one buffer; a read past the end sets the reader's failure and yields 0.
class Reader {
public:
    // begin and end are offsets into the whole buffer, not a length, and end must not exceed its
    // size. pos never passes limit, so limit - pos cannot wrap. The buffer is held by reference
    // and must outlive the reader.
    Reader(const std::vector<uint8_t>& data, size_t begin, size_t end) : bytes(data), pos(begin), limit(end) {}

    bool Ok() const { return !failed; }
    size_t Pos() const { return pos; }
    void Seek(size_t to)
    {
        if (to > limit) failed = true;
        pos = failed ? limit : to;
    }
    // Alignment counts from the start of the buffer, which starts on a DWORD boundary. The
    // padding after the last field of a block may lie outside the block.
    void AlignDword() { pos = std::min((pos + 3) & ~size_t{3}, limit); }

    uint8_t Byte() { return static_cast<uint8_t>(Take(1)); }
    uint16_t Word() { return static_cast<uint16_t>(Take(2)); }
    uint32_t Dword() { return static_cast<uint32_t>(Take(4)); }
    int16_t Short() { return static_cast<int16_t>(Word()); }

    std::string WideString()
    {
        std::string text;
        while (Ok()) {
            const uint16_t ch = Word();
            // Word() also yields 0 when the data runs out, so the loop ends either way; only Ok()
            // tells a terminated string from a truncated one.
            if (!Ok() || ch == 0) break;
            // One '?' for each UTF-16 unit outside ASCII, so a surrogate pair becomes two.
            text.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
        }
        return text;
    }

    // An ordinal (0xFFFF, then the number) or a NUL-terminated string.
    NameOrId NameOrOrdinal()
    {
        NameOrId result;
        // Peeked and not read, because the word may be the first character of a name. FF FF 05 00
        // gives the ordinal 5; a lone 00 00 gives an empty name and consumes just that word.
        if (Peek() == 0xFFFF) {
            Word();
            result.isId = true;
            result.id = Word();
            return result;
        }
        result.name = WideString();
        return result;
    }

    std::vector<uint8_t> Bytes(size_t cb)
    {
        // Compared with what is left, because pos + cb could overflow for a huge cb.
        if (cb > limit - pos) {
            failed = true;
            return {};
        }
        std::vector<uint8_t> out(
            bytes.begin() + static_cast<ptrdiff_t>(pos), bytes.begin() + static_cast<ptrdiff_t>(pos + cb));
        pos += cb;
        return out;
    }

private:
    uint32_t Take(size_t cb)
    {
        if (failed || cb > limit - pos) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        // The low byte comes first, whatever the host's byte order: 34 12 gives 0x1234.
        for (size_t i = 0; i < cb; ++i) value |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
        pos += cb;
        return value;
    }
    uint16_t Peek() const
    {
        // Too little data gives 0 without raising the failure; the read that follows raises it.
        if (failed || limit - pos < 2) return 0;
        return static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    }

    const std::vector<uint8_t>& bytes;
    size_t pos;
    size_t limit;
    bool failed = false;
};

template <class T>
std::optional<T> Fail(std::string* why, const std::string& what)
{
    if (why) *why = what;
    return std::nullopt;
}

constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t DS_FIXEDSYS = 0x08;

// Parses one node and, by recursion, its children. wLength counts the whole node from begin:
// header, key, value, children and the padding between them.
std::optional<VersionNode> ParseNode(const std::vector<uint8_t>& data, size_t begin, size_t end, std::string* why)
{
    Reader r(data, begin, end);
    VersionNode node;
    const uint16_t wLength = r.Word();
    node.valueLength = r.Word();
    node.type = r.Word();
    // The header alone is 6 bytes. Refusing anything shorter also makes each child advance pos in
    // the loop below, which a length of 0 would not.
    if (!r.Ok() || wLength < 6 || wLength > end - begin)
        return Fail<VersionNode>(why, "version node at " + std::to_string(begin) + ": bad length");
    const size_t nodeEnd = begin + wLength;
    // A second reader that stops at the node's own end, so a damaged key or value cannot run into
    // the next node.
    Reader body(data, r.Pos(), nodeEnd);
    node.key = body.WideString();
    body.AlignDword();
    // A text value counts characters; a compiler may or may not count the NUL, so take no more
    // than the node holds.
    size_t cbValue = node.type == 1 ? size_t{node.valueLength} * 2 : node.valueLength;
    // A text value said to have 5 characters asks for 10 bytes; with 8 left in the node, 8 are
    // taken.
    if (cbValue > nodeEnd - body.Pos()) cbValue = nodeEnd - body.Pos();
    node.value = body.Bytes(cbValue);
    body.AlignDword();
    if (!body.Ok()) return Fail<VersionNode>(why, "version node \"" + node.key + "\": truncated");
    size_t pos = body.Pos();
    while (pos < nodeEnd) {
        std::optional<VersionNode> child = ParseNode(data, pos, nodeEnd, why);
        if (!child) return std::nullopt;
        // The node does not keep its wLength, so it is read again; the two bytes exist, since
        // ParseNode has just accepted the child.
        const size_t cbChild = static_cast<size_t>(data[pos] | (data[pos + 1] << 8));
        // Rounded up to the next DWORD: a child of 33 bytes at 92 ends at 125, and the next starts
        // at 128. After the last child this may pass nodeEnd, which simply ends the loop.
        pos = (pos + cbChild + 3) & ~size_t{3};
        node.children.push_back(std::move(*child));
    }
    return node;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* why)
{
    // Binary mode, as text mode on Windows would alter line-end bytes inside the data.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail<std::vector<uint8_t>>(why, "cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<Resource>> ParseResFile(const std::vector<uint8_t>& bytes, std::string* why)
{
    std::vector<Resource> resources;
    size_t pos = 0;
    bool fFirst = true;
    while (pos < bytes.size()) {
        Reader r(bytes, pos, bytes.size());
        const uint32_t dataSize = r.Dword();
        const uint32_t headerSize = r.Dword();
        // headerSize includes the 8 bytes of the two sizes themselves. It is checked before
        // dataSize, so the last subtraction cannot wrap.
        if (!r.Ok() || headerSize < 8 || headerSize > bytes.size() - pos || dataSize > bytes.size() - pos - headerSize)
            return Fail<std::vector<Resource>>(why, "record at " + std::to_string(pos) + ": bad sizes");
        Reader h(bytes, r.Pos(), pos + headerSize);
        Resource res;
        res.type = h.NameOrOrdinal();
        res.name = h.NameOrOrdinal();
        // Type and name vary in length; the fixed fields after them start on a DWORD boundary.
        h.AlignDword();
        res.dataVersion = h.Dword();
        res.memoryFlags = h.Word();
        res.language = h.Word();
        res.version = h.Dword();
        res.characteristics = h.Dword();
        if (!h.Ok()) return Fail<std::vector<Resource>>(why, "record at " + std::to_string(pos) + ": short header");
        Reader d(bytes, pos + headerSize, bytes.size());
        res.data = d.Bytes(dataSize);
        // A .res file opens with an empty record that marks it as 32-bit.
        const bool fMarker = fFirst && dataSize == 0 && res.type.isId && res.type.id == 0;
        if (!fMarker) resources.push_back(std::move(res));
        fFirst = false;
        // A record at 32 with a 32-byte header and 5 bytes of data ends at 69, so the next one
        // starts at 72.
        pos = (pos + headerSize + dataSize + 3) & ~size_t{3};
    }
    return resources;
}

// The first match wins, whatever its language. The pointer leads into resources and is valid only
// while that vector is unchanged.
const Resource* Find(const std::vector<Resource>& resources, uint16_t type, uint16_t name)
{
    for (const Resource& res : resources)
        if (res.type == NameOrId::Id(type) && res.name == NameOrId::Id(name)) return &res;
    return nullptr;
}

std::optional<DialogEx> ParseDialogEx(const std::vector<uint8_t>& data, std::string* why)
{
    Reader r(data, 0, data.size());
    DialogEx dlg;
    dlg.dlgVer = r.Word();
    dlg.signature = r.Word();
    // This word is what sets an extended template apart from the older DLGTEMPLATE layout. Data
    // too short to hold it reads as 0 and fails here as well.
    if (dlg.signature != 0xFFFF) return Fail<DialogEx>(why, "not an extended dialog template");
    dlg.helpId = r.Dword();
    dlg.exStyle = r.Dword();
    dlg.style = r.Dword();
    dlg.cDlgItems = r.Word();
    dlg.x = r.Short();
    dlg.y = r.Short();
    dlg.cx = r.Short();
    dlg.cy = r.Short();
    // Menu and class: 0x0000 for none, else an ordinal or a name.
    dlg.menu = r.NameOrOrdinal();
    dlg.windowClass = r.NameOrOrdinal();
    dlg.title = r.WideString();
    // The font fields exist only when the style asks for them; reading them regardless would
    // swallow the start of the first control.
    if (dlg.style & (DS_SETFONT | DS_FIXEDSYS)) {
        dlg.pointSize = r.Word();
        dlg.weight = r.Word();
        dlg.italic = r.Byte();
        dlg.charset = r.Byte();
        dlg.typeface = r.WideString();
    }
    if (!r.Ok()) return Fail<DialogEx>(why, "dialog header truncated");
    for (uint16_t i = 0; i < dlg.cDlgItems; ++i) {
        // Controls start on DWORD boundaries counted from the start of data, so data must begin
        // with the template itself.
        r.AlignDword();
        DialogItemEx item;
        item.helpId = r.Dword();
        item.exStyle = r.Dword();
        item.style = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = r.Dword();
        item.windowClass = r.NameOrOrdinal();
        item.title = r.NameOrOrdinal();
        const uint16_t cbExtra = r.Word();
        item.creationData = r.Bytes(cbExtra);
        // The index is zero-based, and one truncated control fails the whole dialog.
        if (!r.Ok()) return Fail<DialogEx>(why, "control " + std::to_string(i) + " truncated");
        dlg.items.push_back(std::move(item));
    }
    return dlg;
}

std::string ControlClassName(const NameOrId& windowClass)
{
    if (!windowClass.isId) return windowClass.name;
    switch (windowClass.id) {
    case 0x0080: return "Button";
    case 0x0081: return "Edit";
    case 0x0082: return "Static";
    case 0x0083: return "ListBox";
    case 0x0084: return "ScrollBar";
    case 0x0085: return "ComboBox";
    // An ordinal outside the six predefined classes is shown in decimal: 0x0086 gives "#134".
    default: return "#" + std::to_string(windowClass.id);
    }
}

// Looks at direct children only and compares the key exactly, case included. The pointer is valid
// as long as the tree is unchanged.
const VersionNode* VersionNode::Child(const std::string& childKey) const
{
    for (const VersionNode& child : children)
        if (child.key == childKey) return &child;
    return nullptr;
}

std::string VersionNode::Text() const
{
    std::string text;
    // Stops at a NUL or at the end, so the text is the same whether or not the value's length
    // counted the NUL. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const uint16_t ch = static_cast<uint16_t>(value[i] | (value[i + 1] << 8));
        if (ch == 0) break;
        text.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return text;
}

std::optional<VersionNode> ParseVersionInfo(const std::vector<uint8_t>& data, std::string* why)
{
    return ParseNode(data, 0, data.size(), why);
}

std::optional<FixedFileInfo> FixedInfo(const VersionNode& root)
{
    // Thirteen DWORDs, 52 bytes; a longer value is accepted and the rest ignored.
    if (root.value.size() < 13 * 4) return std::nullopt;
    uint32_t f[13];
    for (size_t i = 0; i < 13; ++i) {
        f[i] = 0;
        for (size_t b = 0; b < 4; ++b) f[i] |= static_cast<uint32_t>(root.value[i * 4 + b]) << (8 * b);
    }
    // Filled by position, so the order of FixedFileInfo's fields must stay that of the DWORDs in
    // the data.
    return FixedFileInfo{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12]};
}

std::optional<std::string> VersionString(const VersionNode& root, const std::string& key)
{
    const VersionNode* pStrings = root.Child("StringFileInfo");
    if (!pStrings || pStrings->children.empty()) return std::nullopt;
    // Only the first string table is searched, even if the resource has one for each of several
    // languages.
    const VersionNode* pValue = pStrings->children.front().Child(key);
    if (!pValue) return std::nullopt;
    // A key that is present with no text gives an empty string, not an empty optional.
    return pValue->Text();
}

}  // namespace resfile

// The module's compiled resources, byte for byte: dialog template 101 and the version block.
// Resource compilers add style bits of their own, so the bytes are checked, not the .rc text.
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "standin/ResFile.h"
#include "standin/ui.h"

namespace {

// Each test gets a fresh parse of the whole .res file, so the checks read what the resource
// compiler wrote. SetUp fills resources, Get looks one up by type and number, and Dialog decodes
// template 101 on top of Get.
class ResourcesTest : public testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs on an unread or
    // unparsed file; why carries the reader's reason into the failure text.
    void SetUp() override
    {
        std::string why;
        auto bytes = resfile::ReadFile(AUTOSIG_RES_PATH, &why);
        ASSERT_TRUE(bytes) << why;
        auto parsed = resfile::ParseResFile(*bytes, &why);
        ASSERT_TRUE(parsed) << why;
        resources = std::move(*parsed);
    }

    // The reference points into resources, so it holds only while that vector is left unchanged. A
    // missing resource is a recorded failure, not a stop, because ASSERT cannot be used in a
    // function that returns a value.
    const resfile::Resource& Get(uint16_t type, uint16_t name)
    {
        const resfile::Resource* pRes = resfile::Find(resources, type, name);
        if (!pRes) {
            ADD_FAILURE() << "no resource of type " << type << " named " << name;
            // Static, so that the reference returned stays valid after the call; the caller goes
            // on with an empty resource.
            static const resfile::Resource none;
            return none;
        }
        return *pRes;
    }

    resfile::DialogEx Dialog()
    {
        const resfile::Resource& res = Get(resfile::RT_DIALOG, 101);
        std::string why;
        auto dlg = resfile::ParseDialogEx(res.data, &why);
        EXPECT_TRUE(dlg) << why;
        // When parsing fails, the test is already marked failed and gets a default template
        // instead of dereferencing an empty optional.
        return dlg.value_or(resfile::DialogEx{});
    }

    std::vector<resfile::Resource> resources;
};

// Compared as text, so that a mismatch prints in hex: 0x20280 becomes "0x00020280", ten characters
// and a terminator, which fits the buffer.
std::string Hex(uint32_t value)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "0x%08X", value);
    return sz;
}

// The class a control names, by ordinal or by name in any letter case.
bool IsClass(const resfile::NameOrId& windowClass, const char* szClass)
{
    return strcasecmp(resfile::ControlClassName(windowClass).c_str(), szClass) == 0;
}

TEST_F(ResourcesTest, DialogHeader)
{
    const resfile::Resource& res = Get(resfile::RT_DIALOG, 101);
    EXPECT_EQ(1033, res.language);
    const resfile::DialogEx dlg = Dialog();
    // Version 1 with signature 0xFFFF is what tells an extended template from the older plain
    // layout.
    EXPECT_EQ(1, dlg.dlgVer);
    EXPECT_EQ(0xFFFF, dlg.signature);
    EXPECT_EQ(0u, dlg.helpId);
    EXPECT_EQ(Hex(0x00020280), Hex(dlg.exStyle));
    EXPECT_EQ(Hex(0x00C80AC7), Hex(dlg.style));
    // This is the count the header states; the controls parsed are counted in the next test.
    EXPECT_EQ(4, dlg.cDlgItems);
    EXPECT_EQ(0, dlg.x);
    EXPECT_EQ(0, dlg.y);
    EXPECT_EQ(179, dlg.cx);
    EXPECT_EQ(135, dlg.cy);
    // A default NameOrId stands for none given: no menu, and the standard dialog class.
    EXPECT_EQ(resfile::NameOrId{}, dlg.menu);
    EXPECT_EQ(resfile::NameOrId{}, dlg.windowClass);
    EXPECT_EQ("Signature Folder selection", dlg.title);
    EXPECT_EQ(8, dlg.pointSize);
    EXPECT_EQ(0, dlg.weight);
    EXPECT_EQ(0, dlg.italic);
    EXPECT_EQ(1, dlg.charset);
    EXPECT_EQ("MS Sans Serif", dlg.typeface);
}

struct ControlCase {
    uint32_t id;
    const char* szClass;
    const char* szText;
    uint32_t style;
    int16_t x, y, cx, cy;
};

// In the template's order, which is also the tab order. Positions are in dialog units inside the
// 179 by 135 client area: the buttons end at 125 + 50 = 175, the list at 30 + 100 = 130.
const ControlCase kControls[] = {
    {1, "Button", "OK", 0x58010001, 125, 30, 50, 14},
    {2, "Button", "Cancel", 0x50010000, 125, 50, 50, 14},
    {1000, "ListBox", "", 0x50B10103, 5, 30, 110, 100},
    {0xFFFFFFFF, "Static",
        "Please select one \"Signature\" Folder  for the [random] autosignature feature of this rule !", 0x50020000, 5,
        5, 170, 20},
};

TEST_F(ResourcesTest, DialogControlsInTabOrder)
{
    const resfile::DialogEx dlg = Dialog();
    // Must stop the test on a mismatch, since the loop indexes kControls by the parsed count.
    ASSERT_EQ(std::size(kControls), dlg.items.size());
    for (size_t i = 0; i < dlg.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const ControlCase& want = kControls[i];
        const resfile::DialogItemEx& item = dlg.items[i];
        EXPECT_EQ(want.id, item.id);
        EXPECT_TRUE(IsClass(item.windowClass, want.szClass)) << resfile::ControlClassName(item.windowClass);
        // A title may be an ordinal instead of text; name is compared below only as text.
        EXPECT_FALSE(item.title.isId);
        EXPECT_EQ(want.szText, item.title.name);
        EXPECT_EQ(Hex(want.style), Hex(item.style));
        EXPECT_EQ(Hex(0), Hex(item.exStyle));
        EXPECT_EQ(0u, item.helpId);
        EXPECT_EQ(want.x, item.x);
        EXPECT_EQ(want.y, item.y);
        EXPECT_EQ(want.cx, item.cx);
        EXPECT_EQ(want.cy, item.cy);
        EXPECT_EQ(0u, item.creationData.size());
    }
}

// The stand-in's dialogs are built from the same template the module carries, found by the
// module's instance and the template's number.
TEST_F(ResourcesTest, StandInLoadsTheModulesTemplate)
{
    const resfile::DialogEx dlg = Dialog();
    const std::optional<standin::ui::DialogTemplate> loaded =
        standin::ui::LoadDialogTemplate(standin::ui::ModuleInstance(), MAKEINTRESOURCEA(101));
    ASSERT_TRUE(loaded) << "template 101 not found in the module's resources";
    const standin::ui::DialogTemplate& tmpl = *loaded;
    EXPECT_EQ(Hex(tmpl.style), Hex(dlg.style));
    EXPECT_EQ(Hex(tmpl.exStyle), Hex(dlg.exStyle));
    EXPECT_EQ(tmpl.x, dlg.x);
    EXPECT_EQ(tmpl.y, dlg.y);
    EXPECT_EQ(tmpl.cx, dlg.cx);
    EXPECT_EQ(tmpl.cy, dlg.cy);
    EXPECT_EQ(tmpl.caption, dlg.title);
    EXPECT_EQ(tmpl.pointSize, dlg.pointSize);
    EXPECT_EQ(tmpl.weight, dlg.weight);
    EXPECT_EQ(tmpl.italic, dlg.italic);
    EXPECT_EQ(tmpl.charset, dlg.charset);
    EXPECT_EQ(tmpl.typeface, dlg.typeface);
    // Equal counts keep tmpl.controls[i] in range below.
    ASSERT_EQ(tmpl.controls.size(), dlg.items.size());
    for (size_t i = 0; i < dlg.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const standin::ui::ControlTemplate& ctl = tmpl.controls[i];
        const resfile::DialogItemEx& item = dlg.items[i];
        EXPECT_EQ(ctl.id, item.id);
        EXPECT_TRUE(IsClass(item.windowClass, ctl.windowClass.c_str())) << resfile::ControlClassName(item.windowClass);
        EXPECT_EQ(ctl.text, item.title.name);
        EXPECT_EQ(Hex(ctl.style), Hex(item.style));
        EXPECT_EQ(Hex(ctl.exStyle), Hex(item.exStyle));
        EXPECT_EQ(ctl.x, item.x);
        EXPECT_EQ(ctl.y, item.y);
        EXPECT_EQ(ctl.cx, item.cx);
        EXPECT_EQ(ctl.cy, item.cy);
    }
}

TEST_F(ResourcesTest, VersionBlock)
{
    const resfile::Resource& res = Get(resfile::RT_VERSION, 1);
    std::string why;
    auto root = resfile::ParseVersionInfo(res.data, &why);
    ASSERT_TRUE(root) << why;
    EXPECT_EQ("VS_VERSION_INFO", root->key);
    auto fixed = resfile::FixedInfo(*root);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(0xFEEF04BDu, fixed->signature);
    // Each half packs two 16-bit numbers, high word first: 0x00010000 is 1, 0 and 0x00000001 is 0,
    // 1, matching the string "1, 0, 0, 1".
    EXPECT_EQ(0x00010000u, fixed->fileVersionMS);
    EXPECT_EQ(0x00000001u, fixed->fileVersionLS);
    // An absent string shows up as "(none)" in the failure.
    EXPECT_EQ("1, 0, 0, 1", resfile::VersionString(*root, "FileVersion").value_or("(none)"));
    EXPECT_EQ("0.02", resfile::VersionString(*root, "ProductVersion").value_or("(none)"));
    EXPECT_EQ("Custom action for adding signatures based on rules",
        resfile::VersionString(*root, "Comments").value_or("(none)"));
}

}  // namespace

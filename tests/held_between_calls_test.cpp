// The rule the tests hold an action to between two calls (support/HeldBetweenCalls.h): what an
// action may keep is let through, anything more is named with its references.
#include <gtest/gtest.h>

#include <string>

#include "HeldBetweenCalls.h"
#include "mapi/MapiHolders.h"
#include "select/LocateSignatureFolder.h"
#include "standin/audit.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

class HeldBetweenCallsTest : public testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        world.AddSignatureRoot().AddFolder("Work");
        *lpSession.Out() = world.OpenSession();
    }
    void TearDown() override { standin::Reset(); }

    // A store and a folder, one reference each, as an action keeps them between calls.
    void OpenWhatAnActionKeeps(ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder)
    {
        ASSERT_HR(S_OK, LocateSignatureFolder(lpSession.Get(), lpStore, lpFolder));
        ASSERT_TRUE(lpFolder);
    }

    standin::World world;
    ComRef<IMAPISession> lpSession;
};

TEST_F(HeldBetweenCallsTest, NamesWhatIsMore)
{
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpFolder;
    OpenWhatAnActionKeeps(lpStore, lpFolder);
    EXPECT_EQ("", standin::HeldBetweenCalls());

    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpFolder->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    RowSet rows;
    ASSERT_HR(S_OK, lpTable->QueryRows(10, 0, rows.Out()));
    lpFolder->AddRef();
    EXPECT_EQ("folder:Signature (2), table:hierarchy(Signature) (1), 2 MAPI buffers", standin::HeldBetweenCalls());
    lpFolder->Release();
    rows.Reset();
    lpTable.Reset();
    EXPECT_EQ("", standin::HeldBetweenCalls());

    // A second action's store and folder.
    ComRef<IMsgStore> lpStore2;
    ComRef<IMAPIFolder> lpFolder2;
    OpenWhatAnActionKeeps(lpStore2, lpFolder2);
    EXPECT_EQ("store:Default (1), folder:Signature (1)", standin::HeldBetweenCalls());
    EXPECT_EQ("", standin::HeldBetweenCalls(2));
}

}  // namespace

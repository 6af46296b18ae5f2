// The restriction a hierarchy table is queried with for the subfolder of a name: PR_DISPLAY_NAME_A
// is the whole of the name, in any letter case. The action finds "Signature" and a rule's set by
// it (OpenSubfolderByName), and check asks it of the same tables, to see what the action would open.
#pragma once

#include "mapi/MapiPlatform.h"

// Fills sres with that restriction for szName and spvName with the value it points to. All three
// are the caller's and are not copied: they must outlive the query. A function rather than a
// holder, so that the caller's frame keeps the two as separate locals.
inline void SetNameRestriction(LPSTR szName, SPropValue& spvName, SRestriction& sres)
{
    spvName.ulPropTag = PR_DISPLAY_NAME_A;
    spvName.Value.lpszA = szName;
    sres.rt = RES_CONTENT;
    sres.res.resContent.ulFuzzyLevel = FL_FULLSTRING | FL_IGNORECASE;
    sres.res.resContent.ulPropTag = PR_DISPLAY_NAME_A;
    sres.res.resContent.lpProp = &spvName;
}

// Property tags that autosig reads or writes and that not every SDK spells out.
#pragma once

#ifndef PR_BODY_HTML_A
#define PR_BODY_HTML_A PROP_TAG(PT_STRING8, 0x1013)
#endif

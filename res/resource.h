// Resource identifiers shared by the module's resources and its code.
#pragma once

#define IDD_SIGNATURE_FOLDER 101
#define IDC_FOLDER_LIST 1000

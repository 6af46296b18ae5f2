#include "PausePoint.h"

namespace host {

const char szPauseDemoCopied[] = "demo-copied";
const char szPauseTempFileMade[] = "temp-file-made";
const char szPauseTempFileRenamed[] = "temp-file-renamed";
const char szPauseDemoRemoving[] = "demo-removing";
const char szPauseDemoEnded[] = "demo-ended";

}  // namespace host

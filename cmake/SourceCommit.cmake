# Writes the commit of the sources (scripts/source-commit.sh, as the download's notice names it)
# as a header for autosig-host --version; run on every build, it leaves the header alone while the
# commit is the same, so nothing is compiled again:
#   cmake -DROOT=SOURCE_DIR -DOUTPUT=commit.h -P SourceCommit.cmake
execute_process(COMMAND bash ${ROOT}/scripts/source-commit.sh ${ROOT} OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(text "// Made by the build (cmake/SourceCommit.cmake): the commit autosig-host was built from.
#pragma once
#define AUTOSIG_COMMIT_TEXT \"${commit}\"
")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${text}")

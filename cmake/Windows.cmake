# The real module: a 32-bit DLL against the toolchain's SDK headers, importing from MAPI32 by the
# platform's names.

# Every program and DLL of this build lands in one folder, so that a program finds autosig.dll and
# the stand-in MAPI32.DLL beside it, as in the mail client's own folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The programs of this build run under Wine: a virtual display of their own, a private prefix here.
set(AUTOSIG_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
set(AUTOSIG_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${AUTOSIG_WINE_RUN} --prefix ${AUTOSIG_WINE_PREFIX})

add_library(autosig SHARED ${AUTOSIG_SOURCES} ${PROJECT_SOURCE_DIR}/src/runtime/StackProtector.cpp
    ${PROJECT_SOURCE_DIR}/res/autosig.rc ${PROJECT_SOURCE_DIR}/src/entry/autosig.def)
set_target_properties(autosig PROPERTIES PREFIX "" OUTPUT_NAME autosig)
target_link_libraries(autosig PRIVATE autosig_includes)
# The same bytes from any clone at any time: no build path reaches the image (-ffile-prefix-map),
# and the link stamps no time into the headers or the export directory (--no-insert-timestamp).
# Stack protection for the module's own code, with a runtime of its own (src/runtime), so no DLL
# comes beside it. No _FORTIFY_SOURCE: its checked functions would need the toolchain's libssp.
target_compile_options(autosig PRIVATE -Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=autosig/ -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/
    -fstack-protector-strong)
# Only system DLLs beside it: the C++ runtime goes in statically. ASLR with its relocations, DEP,
# no SEH handlers (the module registers none: exceptions are off and the runtime unwinds with
# DWARF tables), no data imported by accident.
target_link_options(autosig PRIVATE -static -static-libgcc -static-libstdc++ -s
    -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--nxcompat -Wl,--no-seh -Wl,--disable-auto-import
    -Wl,--no-insert-timestamp -Wl,--gc-sections -Wl,--enable-stdcall-fixup)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/runtime/StackProtector.cpp PROPERTIES COMPILE_OPTIONS -fno-stack-protector)
# MAPI32 by the names the platform's MAPI32 exports (src/mapi/mapi32-imports.def), not the
# toolchain's import library, which asks for names the platform does not have.
find_program(AUTOSIG_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool i686-w64-mingw32-dlltool REQUIRED)
set(AUTOSIG_MAPI32_IMPORTS ${CMAKE_BINARY_DIR}/libmapi32_platform.a)
add_custom_command(OUTPUT ${AUTOSIG_MAPI32_IMPORTS}
    COMMAND ${AUTOSIG_DLLTOOL} -d ${PROJECT_SOURCE_DIR}/src/mapi/mapi32-imports.def -l ${AUTOSIG_MAPI32_IMPORTS}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/mapi/mapi32-imports.def
    COMMENT "Making the MAPI32 import library from the platform's export names")
add_custom_target(autosig_mapi32_imports DEPENDS ${AUTOSIG_MAPI32_IMPORTS})
add_dependencies(autosig autosig_mapi32_imports)
target_link_libraries(autosig PRIVATE ${AUTOSIG_MAPI32_IMPORTS} user32 kernel32)

add_test(NAME dll_shape COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-dll.sh $<TARGET_FILE:autosig>)
# The same DLL again from another copy of the sources in another folder: the bytes must agree.
add_test(NAME dll_reproducible COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-reproducible.sh
    $<TARGET_FILE:autosig> ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(dll_reproducible PROPERTIES TIMEOUT 300)

# The stand-in's message stores as MAPI32.DLL, for programs that load the real module: its MAPI
# functions under the platform's MAPI32 names and its store API (standin/storeapi.h), by the names
# of platform/mapi32/mapi32.def and no others. The user interface, heap, clock and code page are
# the system's. Linked without a time stamp, like the module: the preview ships it. The tests'
# build of it, which also exports the test face, is in tests/wine.
file(GLOB STANDIN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/src/*.cpp)
list(FILTER STANDIN_SOURCES EXCLUDE REGEX "/(ui|DialogTemplates|ResFile|CodePage)\\.cpp$")
list(APPEND STANDIN_SOURCES ${PROJECT_SOURCE_DIR}/platform/store/StoreData.cpp
    ${PROJECT_SOURCE_DIR}/platform/mapi32/SystemUi.cpp ${PROJECT_SOURCE_DIR}/platform/mapi32/StoreApi.cpp)
set(STANDIN_MAPI32_LINK_OPTIONS -static -static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL
    -Wl,--enable-stdcall-fixup -Wl,--no-insert-timestamp)
add_library(standin_mapi32 SHARED ${STANDIN_SOURCES} ${PROJECT_SOURCE_DIR}/platform/mapi32/mapi32.def)
set_target_properties(standin_mapi32 PROPERTIES PREFIX "" OUTPUT_NAME MAPI32 SUFFIX .DLL)
target_include_directories(standin_mapi32 PRIVATE ${PROJECT_SOURCE_DIR}/platform/sdk ${PROJECT_SOURCE_DIR}/platform/store
    ${PROJECT_SOURCE_DIR}/platform/fixture)
target_link_options(standin_mapi32 PRIVATE ${STANDIN_MAPI32_LINK_OPTIONS})
target_link_libraries(standin_mapi32 PRIVATE uuid)

# A Wine prefix takes a while to create: once, as a test of its own that the others wait for.
# One Wine test at a time: each run ends by stopping the prefix's Wine server.
add_test(NAME wine_prefix COMMAND bash ${AUTOSIG_WINE_RUN} --prefix ${AUTOSIG_WINE_PREFIX} --init)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine RESOURCE_LOCK wine TIMEOUT 420)

# The Windows package from this build, unpacked and checked against it.
add_test(NAME package COMMAND bash -c "zip=$(bash \"$0\"/scripts/package.sh --from \"$1\" --out \"$1\"/dist) && bash \"$0\"/scripts/check-package.sh \"$zip\" \"$1\""
    ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(package PROPERTIES TIMEOUT 120)
# The same zip again from a clean build of another copy of the sources: the bytes must agree.
add_test(NAME package_reproducible COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-package-reproducible.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/reproducible-package)
set_tests_properties(package_reproducible PROPERTIES TIMEOUT 600)
# The preview of this build's zip, run under Wine by the steps of its README, in a new prefix.
add_test(NAME preview COMMAND bash -c "zip=$(bash \"$0\"/scripts/package.sh --from \"$1\" --out \"$1\"/preview-dist) && bash \"$0\"/scripts/check-preview.sh \"$zip\""
    ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(preview PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 300)


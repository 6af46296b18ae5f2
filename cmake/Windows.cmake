# The real module: a 32-bit DLL against the toolchain's SDK headers and its MAPI32 import library.
add_library(autosig SHARED ${AUTOSIG_SOURCES} ${PROJECT_SOURCE_DIR}/res/autosig.rc ${PROJECT_SOURCE_DIR}/src/entry/autosig.def)
set_target_properties(autosig PROPERTIES PREFIX "" OUTPUT_NAME autosig)
target_include_directories(autosig PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/res)
target_compile_options(autosig PRIVATE -Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections)
# Only system DLLs beside it: the C++ runtime goes in statically.
target_link_options(autosig PRIVATE -static -static-libgcc -static-libstdc++ -s
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--gc-sections -Wl,--enable-stdcall-fixup)
target_link_libraries(autosig PRIVATE mapi32 user32 kernel32)

add_test(NAME dll_shape COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-dll.sh $<TARGET_FILE:autosig>)

if(EXISTS ${PROJECT_SOURCE_DIR}/host/CMakeLists.txt)
    add_subdirectory(host)
endif()

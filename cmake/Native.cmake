# The native build: the product's sources against the stand-in platform, and every test.
if(AUTOSIG_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

add_library(autosig_product STATIC ${AUTOSIG_SOURCES})
target_link_libraries(autosig_product PUBLIC autosig_includes)
if(AUTOSIG_SANITIZE)
    # What the host lends (its callback) is a COM object, a table of operations, not necessarily
    # an object of C++ with its type information: the check of C++ dynamic types does not apply.
    target_compile_options(autosig_product PRIVATE -fno-sanitize=vptr)
endif()

# The stand-in platform stands on its own: its own declarations, nothing of the product's. Its
# three faces: the platform's declarations (platform/sdk), which the product sees too; the store
# face (platform/store), the message stores and the user a host program builds, reads and plays,
# which the host program sees; and the test face (platform/fixture), the call log, faults, audit
# and the tests' own scripting, which only the tests and the benchmarks see (standin_testing).
file(GLOB STANDIN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/src/*.cpp)
add_library(standin STATIC ${STANDIN_SOURCES} ${PROJECT_SOURCE_DIR}/platform/store/StoreData.cpp)
target_include_directories(standin PUBLIC ${PROJECT_SOURCE_DIR}/platform/sdk ${PROJECT_SOURCE_DIR}/platform/store
    PRIVATE ${PROJECT_SOURCE_DIR}/platform/fixture)
add_library(standin_testing INTERFACE)
target_include_directories(standin_testing INTERFACE ${PROJECT_SOURCE_DIR}/platform/fixture)
target_link_libraries(standin_testing INTERFACE standin)

# The result codes' names, as the host program prints them; the tests print them beside the
# numbers they compare.
add_library(host_names STATIC ${PROJECT_SOURCE_DIR}/host/HrNames.cpp)
target_include_directories(host_names PUBLIC ${PROJECT_SOURCE_DIR}/host)
target_link_libraries(host_names PUBLIC autosig_includes)

# The module's resources, compiled once by the cross toolchain's resource compiler and linked into
# every native program with the stand-in, which reads them as the loader reads a module's: its
# DialogBoxParamA builds the dialogs from them, and the tests check the bytes the DLL will carry.
find_program(AUTOSIG_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres REQUIRED)
set(AUTOSIG_RES ${CMAKE_BINARY_DIR}/autosig.res)
add_custom_command(OUTPUT ${AUTOSIG_RES}
    COMMAND ${AUTOSIG_WINDRES} -O res -I ${PROJECT_SOURCE_DIR}/res -I ${AUTOSIG_GENERATED_DIR} ${PROJECT_SOURCE_DIR}/res/autosig.rc
        -o ${AUTOSIG_RES}
    DEPENDS ${PROJECT_SOURCE_DIR}/res/autosig.rc ${PROJECT_SOURCE_DIR}/res/resource.h ${AUTOSIG_GENERATED_DIR}/version.h
    COMMENT "Compiling the module's resources")
set(AUTOSIG_RES_SOURCE ${CMAKE_BINARY_DIR}/ModuleResources.cpp)
add_custom_command(OUTPUT ${AUTOSIG_RES_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${AUTOSIG_RES} -DOUTPUT=${AUTOSIG_RES_SOURCE} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${AUTOSIG_RES} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding the module's resources")
add_library(module_resources STATIC ${AUTOSIG_RES_SOURCE})
target_link_libraries(standin INTERFACE module_resources)

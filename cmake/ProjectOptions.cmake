# One interface target that carries the strict settings for all project code.
add_library(veyra_strict INTERFACE)
target_compile_features(veyra_strict INTERFACE cxx_std_20)
target_compile_options(veyra_strict INTERFACE
    -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
target_compile_definitions(veyra_strict INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # ccache caches files built with precompiled headers only when told that the headers'
    # macros and time stamps are not part of a result's identity; its inode cache keeps it from
    # hashing the large precompiled header anew for every file.
    set(veyra_ccache ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_INODECACHE=true
        ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${veyra_ccache})
    set(CMAKE_C_COMPILER_LAUNCHER ${veyra_ccache})
endif()

# Unity builds: each target compiles its files in batches of eight, so the templates that Qt,
# QCoro, GoogleTest and nlohmann-json instantiate in every file are generated once per batch. It
# makes a cold build much faster, and the release library smaller (about 400 KB less of it is
# resident at start). Names with internal linkage must therefore be unique within a target (a
# clash shows as a redefinition).
option(VEYRA_UNITY_BUILD "Compile each target's files in batches" ON)
set(CMAKE_UNITY_BUILD ${VEYRA_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(VEYRA_UNITY_BUILD)
    # GCC takes every file after a batch's first for a header, and warns when a class (such as a
    # coroutine frame) holds a type from that file's anonymous namespace; within one file that
    # is fine, so the warning says nothing here.
    target_compile_options(veyra_strict INTERFACE -Wno-subobject-linkage)
endif()

# LLVM's linker for Debug builds where it is installed: the test programs link large debug builds,
# and it does that several times faster than the default one. Release builds keep the default
# linker, whose layout of the shipped binaries the start-up memory target was measured with.
find_program(VEYRA_LLD ld.lld)
if(VEYRA_LLD)
    add_link_options($<$<CONFIG:Debug>:-fuse-ld=lld>)
endif()

# The asan preset: every project target, the tests and tools included, built with
# AddressSanitizer and UndefinedBehaviorSanitizer. A finding ends the process, so a test fails.
# Null-reference checks stay recoverable so that the suppressions file can silence Qt's own null
# QPrivateSignal in queued functor slots (an unrecoverable check ends the process even when its
# report is suppressed); halt_on_error still ends the process on any other one.
option(VEYRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VEYRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
        -fsanitize-recover=null -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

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
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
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

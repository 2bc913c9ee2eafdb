# Precompiled headers. Nearly every file includes Qt's core classes and QCoro's task, screens add
# the widget classes and tests GoogleTest; parsing those once per target instead of once per file
# is most of what a cold build spends compiling.
option(VEYRA_PRECOMPILED_HEADERS "Precompile the common Qt, QCoro and GoogleTest headers" ON)

set(VEYRA_PCH_CORE
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonObject> <QJsonValue> <QList> <QObject>
    <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QCoroTask>
    <functional> <memory> <optional> <utility> <vector>)
set(VEYRA_PCH_GUI ${VEYRA_PCH_CORE}
    <QBoxLayout> <QFrame> <QLabel> <QPainter> <QPushButton> <QWidget>)
set(VEYRA_PCH_TEST ${VEYRA_PCH_CORE} <gmock/gmock.h> <gtest/gtest.h>)
set(VEYRA_PCH_GUI_TEST ${VEYRA_PCH_GUI} <gmock/gmock.h> <gtest/gtest.h>)

# veyra_precompile(TARGET [GUI]): the target compiles the common headers once for its own files.
# The target must see Qt Core and QCoro (and Qt Widgets with GUI).
function(veyra_precompile target)
    cmake_parse_arguments(P "GUI" "" "" ${ARGN})
    if(NOT VEYRA_PRECOMPILED_HEADERS)
        return()
    endif()
    if(P_GUI)
        target_precompile_headers(${target} PRIVATE ${VEYRA_PCH_GUI})
    else()
        target_precompile_headers(${target} PRIVATE ${VEYRA_PCH_CORE})
    endif()
endfunction()

# veyra_precompile_reuse(TARGET FROM): the target's files use FROM's precompiled headers. Both
# must be built with the same options (both executables, or both libraries, with veyra_strict),
# and every macro FROM defines on its command line (such as QT_GUI_LIB) must be defined for TARGET
# too, or the compiler refuses the headers.
function(veyra_precompile_reuse target from)
    if(VEYRA_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()

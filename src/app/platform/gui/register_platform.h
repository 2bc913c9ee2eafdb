#pragma once

#include "platform/platform.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace veyra {

// One facility's registration: a name for the console and the step that puts it into a
// Platform. The step throws when the facility cannot be offered here.
struct FacilityRegistration {
    QString name;
    std::function<void(Platform&)> registerInto;
};

// Runs every registration on its own. One that throws prints one console line
// ("[platform] <name> unavailable: <reason>") and leaves its facility null; the others and
// startup go on.
Platform registerFacilities(const QList<FacilityRegistration>& registrations);

// This desktop's facilities, the window manager driving window. Nothing here loads a module: the
// web-view module is loaded the first time a screen asks for a web view, the secure-store module
// the first time an entry may be in the store.
QList<FacilityRegistration> desktopFacilityRegistrations(QWidget* window);

// registerFacilities(desktopFacilityRegistrations(window)).
Platform registerPlatformFacilities(QWidget* window);

}  // namespace veyra

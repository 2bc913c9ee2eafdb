#pragma once

#include <QCoroTask>

namespace veyra {

class AppContainer;

// What a tap on the connect button led to.
enum class ConnectOutcome { disconnected, connectedToSelected, autoSelected, noNodes };

// The connect button's action: disconnects when connected, else connects to the selected node,
// or lets the engine pick from the whole list, reading the settings at the moment of the tap.
// With nothing selected and no nodes it starts nothing and says so (the caller tells the user).
QCoro::Task<ConnectOutcome> runConnectAction(AppContainer& container, bool connected);

// The home screen's refresh: reloads the session and, when the node list has no nodes (it
// failed or came back empty), the node list too, finishing when both have settled. A node list
// that is still loading is waited for rather than started again.
QCoro::Task<> refreshHome(AppContainer& container);

}  // namespace veyra

#pragma once

#include <QCoroTask>

namespace veyra {

class ModalOverlay;

// Opens the dialog and waits until it has gone; yields the result that closed it
// (ModalOverlay::kDismissed when it was dismissed or destroyed without an answer).
QCoro::Task<int> askDialog(ModalOverlay* dialog);

}  // namespace veyra

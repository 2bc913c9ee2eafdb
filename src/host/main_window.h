#pragma once

#include <QWidget>

namespace veyra::host {

// The one main window. It stays empty here: the app library sizes, shows and fills it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace veyra::host

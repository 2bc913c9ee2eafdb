// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a window
// of veyra's size. With --text-and-https it also draws a line of Chinese text and sends one
// HTTPS request, the two costs every start of veyra has (its interface is Chinese, and it loads
// its remote configuration over HTTPS at once), so that the rest of veyra's cost stands apart.
#include "first_frame_report.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool textAndHttps = app.arguments().contains(QStringLiteral("--text-and-https"));
    QWidget window;
    window.resize(960, 680);
    if (textAndHttps) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("欢迎使用"), &window), 0, Qt::AlignCenter);
    }
    veyra::host::reportFirstFrameWhenAsked(&window);
    window.show();
    QNetworkAccessManager network;
    if (textAndHttps) {
        // Nothing listens there: the request fails, but only after TLS has been set up for it.
        QNetworkReply* reply =
            network.get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:9/"))));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    return app.exec();
}

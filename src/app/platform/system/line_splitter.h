#pragma once

#include <QByteArray>
#include <QStringList>

namespace veyra {

// Cuts a byte stream into UTF-8 text lines without their "\n" or "\r\n". Bytes after the last
// break wait for more data, or for finish() when the stream ends.
class LineSplitter {
public:
    QStringList feed(const QByteArray& data);
    // The unfinished last line, if there is one.
    QStringList finish();

private:
    static QString decode(QByteArray line);

    QByteArray m_pending;
};

}  // namespace veyra

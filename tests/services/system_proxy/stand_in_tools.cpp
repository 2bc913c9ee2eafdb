/*
 * Writes executable shell scripts into a temporary directory: add fills one common template with
 * the tool's name, the record file, an exit status, an output file, the store directory and a
 * behaviour block chosen by name. Each script first appends its call to the shared record; a
 * nonzero status makes it print its output and exit before touching the store. store, stored and
 * storeSlot name files the same way the scripts' slot function does, so values set by a test and
 * values set by a script are the same files. runs parses the record back into lists.
 */
#include "stand_in_tools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace veyra {

namespace {

// Records the run, fails when told to, else answers from the settings store or prints the fixed
// output. A key's file in the store is named by the hex of its UTF-8 bytes, as QByteArray::toHex
// writes it.
const QByteArray kScript = R"sh(#!/bin/sh
{ printf '%s' @NAME@
  for argument in "$@"; do printf '\t%s' "$argument"; done
  printf '\n'; } >> @RECORD@
if [ @STATUS@ -ne 0 ]; then cat @OUTPUT@; exit @STATUS@; fi
store=@STORE@
slot() { printf '%s/%s' "$store" "$(printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n')"; }
put() { printf '%s' "$2" > "$(slot "$1")"; }
answer() { if [ -f "$(slot "$1")" ]; then cat "$(slot "$1")"; else printf '%s' "$2"; fi; }
@BEHAVIOUR@
cat @OUTPUT@
)sh";

// get prints the stored text, or a default chosen by key name ('none' for mode, '' for host,
// otherwise 0), followed by a newline; set stores its fourth argument verbatim; any other command
// falls through to the template's fixed output.
const QByteArray kGsettings = R"sh(case "$1" in
get) case "$3" in mode) d="'none'";; host) d="''";; *) d=0;; esac
     answer "$2 $3" "$d"; printf '\n'; exit 0;;
set) put "$2 $3" "$4"; exit 0;;
esac)sh";

// Accepts --file, --group and --key in any order; whichever bare argument comes last becomes the
// value.
const QByteArray kKconfigArguments = R"sh(file=; group=; key=; value=
while [ $# -gt 0 ]; do
  case "$1" in
  --file) file=$2; shift 2;; --group) group=$2; shift 2;; --key) key=$2; shift 2;;
  *) value=$1; shift;;
  esac
done
)sh";
// Stores under "file/group/key", for example "kioslaverc/Proxy Settings/ProxyType".
const QByteArray kKwriteconfig =
    kKconfigArguments + R"sh(put "$file/$group/$key" "$value"; exit 0)sh";
// An unset key prints an empty line, as the header describes.
const QByteArray kKreadconfig =
    kKconfigArguments + R"sh(answer "$file/$group/$key" ''; printf '\n'; exit 0)sh";

// The proxy kind comes from the flag: -getwebproxy gives webproxy, and -setsecurewebproxystate
// gives securewebproxy once -set and state are stripped. The -set*state branch must come before
// -set*, because case takes the first pattern that matches.
const QByteArray kNetworksetup = R"sh(case "$1" in
-get*) kind=${1#-get}
  printf 'Enabled: %s\nServer: %s\nPort: %s\nAuthenticated Proxy Enabled: 0\n' \
    "$(answer "$2 $kind enabled" No)" "$(answer "$2 $kind server" '')" \
    "$(answer "$2 $kind port" 0)"
  exit 0;;
-set*state) kind=${1#-set}; kind=${kind%state}
  if [ "$3" = on ]; then put "$2 $kind enabled" Yes; else put "$2 $kind enabled" No; fi
  exit 0;;
-set*) kind=${1#-set}
  put "$2 $kind server" "$3"; put "$2 $kind port" "$4"; put "$2 $kind enabled" Yes
  exit 0;;
esac)sh";

// Any other name, such as dbus-send, gets no behaviour: that tool only records its call and prints
// its output.
QByteArray behaviourOf(const QString& name) {
    if (name == QLatin1String("gsettings")) {
        return kGsettings;
    }
    if (name == QLatin1String("kwriteconfig5") || name == QLatin1String("kwriteconfig6")) {
        return kKwriteconfig;
    }
    if (name == QLatin1String("kreadconfig5") || name == QLatin1String("kreadconfig6")) {
        return kKreadconfig;
    }
    if (name == QLatin1String("networksetup")) {
        return kNetworksetup;
    }
    return {};
}

QByteArray quoted(const QString& path) {
    // Single quotes keep spaces in paths intact when the script is run.
    return '\'' + path.toUtf8() + '\'';
}

}  // namespace

StandInTools::StandInTools() {
    EXPECT_TRUE(m_dir.isValid());
    // The scripts write into store/ but never create it, so it must exist before any tool runs.
    EXPECT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("store")));
}

QString StandInTools::recordPath() const {
    return m_dir.filePath(QStringLiteral("runs.record"));
}

QString StandInTools::storeSlot(const QString& key) const {
    // Must match the scripts' slot function: od prints each byte as two lowercase hex digits, as
    // toHex does, so the key "ab" becomes the file store/6162.
    return m_dir.filePath(QStringLiteral("store/") + QString::fromLatin1(key.toUtf8().toHex()));
}

void StandInTools::add(const QString& name, const QByteArray& output, int exitStatus) {
    const QString outputPath = m_dir.filePath(name + QStringLiteral(".output"));
    QFile outputFile(outputPath);
    // The output file is written even when empty, because every script path that ends normally or
    // fails runs cat on it.
    ASSERT_TRUE(outputFile.open(QIODevice::WriteOnly));
    outputFile.write(output);
    outputFile.close();

    // The status is inserted unquoted because the script compares it as a number.
    QByteArray script = kScript;
    script.replace("@NAME@", quoted(name))
        .replace("@RECORD@", quoted(recordPath()))
        .replace("@STATUS@", QByteArray::number(exitStatus))
        .replace("@OUTPUT@", quoted(outputPath))
        .replace("@STORE@", quoted(m_dir.filePath(QStringLiteral("store"))))
        .replace("@BEHAVIOUR@", behaviourOf(name));
    QFile file(m_dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    // Owner read, write and execute permissions are enough for the test process to run the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void StandInTools::remove(const QString& name) {
    // Without its script, a tool can no longer be started, so tests use this to make later runs
    // fail to start.
    QFile::remove(m_dir.filePath(name));
}

void StandInTools::store(const QString& key, const QString& value) {
    QFile file(storeSlot(key));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written without a trailing newline, as the scripts' put writes values.
    file.write(value.toUtf8());
}

void StandInTools::store(const QMap<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        store(it.key(), it.value());
    }
}

std::optional<QString> StandInTools::stored(const QString& key) const {
    QFile file(storeSlot(key));
    // A missing slot file means the key was never set; an empty file gives an empty string
    // instead.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

QList<QStringList> StandInTools::runs() const {
    QList<QStringList> runs;
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return runs;
    }
    // Each record line is one run, and blank lines are dropped; tabs split the tool name from its
    // arguments.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        runs.append(line.split(u'\t'));
    }
    return runs;
}

void StandInTools::forgetRuns() {
    // The next run that records creates the file anew.
    QFile::remove(recordPath());
}

}  // namespace veyra

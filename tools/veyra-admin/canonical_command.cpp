/*
 * Prints the canonical form of a JSON document read from the single optional path, or from
 * standard input, followed by a newline. The source label is passed to the parser and appears in
 * its error messages.
 */
#include "admin_io.h"
#include "command_line.h"
#include "commands.h"
#include "core/canonical_json.h"
#include "json_input.h"

namespace veyra::admin {

void runCanonical(const QStringList& arguments) {
    // The command takes no options and zero or one positional arguments.
    const CommandLine line(arguments, {}, 0, 1);
    const bool fromFile = !line.positionals().isEmpty();
    const QString source = fromFile ? line.positionals().constFirst() : QStringLiteral("标准输入");
    const Json value = parseJsonInput(fromFile ? readFile(source) : readStandardInput(), source);
    writeStandardOutput(QByteArray::fromStdString(canonicalJson(value)) + '\n');
}

}  // namespace veyra::admin

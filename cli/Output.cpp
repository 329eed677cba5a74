#include "Output.h"

#include "Cp1250.h"
#include "SystemReason.h"
#include "TextCodec.h"

#include <QJsonDocument>
#include <QString>

#include <cerrno>
#include <iostream>


namespace zort::cli {
namespace {

bool WriteFailed(std::ostream& err) {
    err << "zort-cli: standardowe wyjście: błąd zapisu: " << SystemReason(errno) << "\n";
    return false;
}

} // namespace

bool Written(std::ostream& out, std::ostream& err) {
    return out.flush() ? true : WriteFailed(err);
}

bool StillWriting(std::ostream& out, std::ostream& err, bool interactive) {
    if (interactive)
        return Written(out, err);
    return out.good() ? true : WriteFailed(err);
}

std::string Printable(std::string_view utf8) {
    return EscapeDumpText(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String());
}

std::string FromLibrary(std::string_view cp1250) {
    return Cp1250ToUtf8(cp1250);
}

std::string JsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace zort::cli

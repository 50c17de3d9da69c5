/*
 * Loads an engine's saved page and JSON description from the fixture folder the first time a test
 * asks for them, and hands out the same copy afterwards. engineFixture() looks in its map and
 * calls readFixture() only on a miss. A file that cannot be opened, JSON that is not an object or
 * a failed check of the parts ends the program through qFatal, so no caller has to handle an
 * error.
 */
#include "support/EngineFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>
#include <map>

namespace skimora::test {

namespace {

QString fixturePath(EngineId e, const char* suffix) {
    const std::string_view key = engineKey(e);
    return QStringLiteral(SKIMORA_ENGINE_FIXTURES "/") +
           QString::fromLatin1(key.data(), qsizetype(key.size())).toLower() + QLatin1String(suffix);
}

QByteArray fixtureFile(EngineId e, const char* suffix) {
    QFile f(fixturePath(e, suffix));
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("the engine %s has no fixture: %s: %s", gridName(e).data(), qPrintable(f.fileName()),
               qPrintable(f.errorString()));
    }
    return f.readAll();
}

// A missing name or a value that is no array gives an empty list. An element that is no string
// becomes an empty string, so the list keeps the array's length.
QStringList strings(const QJsonObject& o, const char* name) {
    QStringList out;
    for (const QJsonValue& v : o.value(QLatin1String(name)).toArray()) {
        out << v.toString();
    }
    return out;
}

EngineFixture readFixture(EngineId e) {
    EngineFixture f;
    f.engine = e;
    f.page = fixtureFile(e, ".html");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(fixtureFile(e, ".json"), &error);
    if (!doc.isObject()) {
        qFatal("%s: %s", qPrintable(fixturePath(e, ".json")), qPrintable(error.errorString()));
    }
    const QJsonObject o = doc.object();
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    for (const QJsonValue& row : page.value(QLatin1String("rows")).toArray()) {
        // Each row is an array of title and address; a missing element reads as an empty string
        // and does not stop the program.
        f.pageRows.append({row.toArray().at(0).toString(), row.toArray().at(1).toString()});
    }
    f.pageTotal = page.value(QLatin1String("total")).toString();
    // A missing or non-numeric count becomes 0, which the check below refuses.
    f.pageRequests = page.value(QLatin1String("requests")).toInt();
    f.failingRequests =
        o.value(QLatin1String("failing")).toObject().value(QLatin1String("requests")).toInt();
    const QJsonObject reader = o.value(QLatin1String("reader")).toObject();
    f.switchLines = strings(reader, "switchLines");
    f.totalPieces = strings(reader, "totalPieces");
    f.steeringTexts = strings(reader, "steeringTexts");
    const QJsonObject standIn = o.value(QLatin1String("standIn")).toObject();
    f.standInNothingFound = standIn.value(QLatin1String("nothingFound")).toString();
    f.standInTotal = standIn.value(QLatin1String("total")).toString();
    f.standInMatching = strings(standIn, "matching");
    // A fixture that misses a part would let a test pass without looking: every part is given.
    if (f.pageRequests <= 0 || f.failingRequests <= 0 || f.pageTotal.isEmpty() ||
        f.switchLines.isEmpty() || f.steeringTexts.isEmpty() || f.standInNothingFound.isEmpty() ||
        f.standInMatching.size() != 3 || !o.value(QLatin1String("engine")).isString() ||
        o.value(QLatin1String("engine")).toString() !=
            QLatin1String(gridName(e).data(), qsizetype(gridName(e).size()))) {
        qFatal("%s: not every part of the fixture is given, or it names another engine",
               qPrintable(fixturePath(e, ".json")));
    }
    return f;
}

}  // namespace

const EngineFixture& engineFixture(EngineId e) {
    // Adding to a std::map moves no existing entry, so references returned earlier stay valid
    // while other engines are loaded.
    static std::map<EngineId, EngineFixture> fixtures;
    auto it = fixtures.find(e);
    if (it == fixtures.end()) {
        it = fixtures.emplace(e, readFixture(e)).first;
    }
    return it->second;
}

int failingRunRequests() {
    int requests = 0;
    for (const EngineId e : kAllEngines) {
        // Engines that make 2 and 3 failing requests add up to 5. This loads every engine's
        // fixture, so one missing file stops the program here.
        requests += engineFixture(e).failingRequests;
    }
    return requests;
}

}  // namespace skimora::test

#pragma once

// What the tests know of each engine beyond its row in the engine table: its fixture page and
// the texts its reader steers by, kept beside that page as <key>.html and <key>.json in
// tests/fixtures (the key in lower case). Every test that goes through all engines takes them
// from here; an engine without a fixture stops the test program, naming the files it lacks.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

#include "EngineId.h"

namespace skimora::test {

struct EngineFixture {
    EngineId engine = EngineId{};
    QByteArray page;  // <key>.html, as the fixture engines answer with it

    // What a search of the window makes of that page when every request of the engine gets
    // it: the rows its reader takes from it (title, address) in order, what its total label
    // then shows, and how many pages the search asks of it.
    QList<std::pair<QString, QString>> pageRows;
    QString pageTotal;
    int pageRequests = 0;
    // How many pages a search asks of it when every request fails.
    int failingRequests = 0;

    // Its reader's texts: each line that switches it on (each once on a page), the pieces of
    // its total text, and every text it steers by as a query echoed on a page would hold it.
    QStringList switchLines;
    QStringList totalPieces;
    QStringList steeringTexts;

    // The stand-in's pages of the engine: the text of a page that found nothing, what its
    // total label shows after a page ("{total}" and "{categories}" filled in; empty when it
    // shows none), and how the stand-in takes bare words under each mode number ("default",
    // "all" or "any").
    QString standInNothingFound;
    QString standInTotal;
    QStringList standInMatching;
};

// The engine's fixture, read once.
const EngineFixture& engineFixture(EngineId e);

// How many requests a search of every engine makes when every one of them fails.
int failingRunRequests();

}  // namespace skimora::test

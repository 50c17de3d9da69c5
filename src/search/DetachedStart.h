#pragma once

#include <QString>
#include <QStringList>

namespace skimora {

// Starts a program that lives on by itself: in a session of its own (a terminal's Ctrl-C or
// hang-up does not reach it), with the null device as its standard input, output and error,
// no other descriptor of ours, the default signal handling and mask, and no parent to wait for
// it. True once the program runs; false with the reason when it cannot be started.
bool startDetached(const QString& program, const QStringList& arguments, QString* error);

}  // namespace skimora

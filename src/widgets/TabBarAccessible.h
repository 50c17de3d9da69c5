#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace skimora {

// How a tab bar reads to assistive tools: a list of page tabs, each named by its caption, with a
// press action that shows its page, and the shown one `selected` (Qt's own tabs all report the
// bar's state, so none says which page is shown); after the tabs, the bar's scroll buttons.
// The interface factory for every tab bar of the program.
QAccessibleInterface* tabBarAccessible(const QString& className, QObject* object);

}  // namespace skimora

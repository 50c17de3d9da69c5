#pragma once

#include <sys/types.h>

#include <QString>

namespace skimora {

// The name of the account with this id, for a person reading a message; its number when the
// system knows no such account.
QString userName(uid_t uid);

// Why the folder at path cannot hold a folder of the user's own, or "" when it can: it must be
// a folder itself, not a link to one, owned by the effective user and writable by no one else.
// Nothing is changed.
QString ownFolderRefusal(const QString& path);

// Makes path a private folder of the effective user's: created with mode 0700 where nothing
// stands (its parent must pass ownFolderRefusal), else the folder there must be a folder
// itself, not a link, the effective user's, with no permission at all for group or others.
// A folder that is not so is refused, never mended: its owner may mean it to be as it is.
// Returns why not, or "" when the folder is private.
QString makePrivateFolder(const QString& path);

// The user's own private folder for what lives while they are logged in: the engine
// stand-in's socket and id file.
struct PrivateFolder {
    QString path;     // empty when there is none
    QString refusal;  // why there is none
};

// "skimora" in $XDG_RUNTIME_DIR, made by makePrivateFolder. Where that variable is unset or
// not an absolute path, or names a folder ownFolderRefusal refuses, "skimora-private" in the
// user's cache folder under the same rules instead (the cache folder itself is made where it
// is missing and its parent is the user's own). A refused "skimora" folder in an acceptable
// runtime folder is not passed over: the refusal says what is wrong with it.
PrivateFolder ownRuntimeFolder();

}  // namespace skimora

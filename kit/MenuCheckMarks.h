#pragma once
// One update handler often serves a check tool of a toolbar and a normal menu item of the same
// command, and sets the check mark for both. The toolkit applies that mark to the menu item too,
// which it cannot take: it asserts ("can't check this item"), and a shipped program shows the
// assert box or stops. Once this is called, an update of a menu item that is not a check item is
// answered by the same handlers, and what they say is taken but the check mark; tools keep theirs.

// Installs the rule for the whole process (once, however often it is called).
void KeepCheckMarksOffNormalMenuItems();

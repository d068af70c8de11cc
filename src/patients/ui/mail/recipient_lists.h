#pragma once

namespace tolvenix::ui {

// Gives the mail window its recipient look-ups from the list windows the record windows
// already open (patients, all addresses, employees). Runs after the record windows are
// installed; a list that is not there keeps its look-up button disabled.
void InstallRecipientLists();

}  // namespace tolvenix::ui

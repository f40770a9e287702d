#pragma once

// The shared connection of the current account set, let go of and taken up
// again by every operation that copies, replaces or rewrites the whole data
// file (backup, restore, carry-over, rebuild).

// The shared connection and the settings query let go of the file.
void releaseSharedConnection();

// Reconnects and rereads the settings as the operations always did.
void reconnectShared();

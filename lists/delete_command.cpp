// The Delete key of the file list. Until the delete command is in place, every key keeps the
// list's own handling.
#include "lists/file_list.h"

void CFileListCtrl::OnKeyDown(int /*key*/) { DefaultKeyDown(); }

// The background list loaders: ThumbnailLoader (Images, Videos) and JavaNameLoader (Java).
//
// A loader runs on its own thread and calls the link directly. Lock protocol:
//   "Thumb"      held for the whole run;
//   "LG"         held around each PhoneGetFile;
//   "Terminate"  held while reading LoaderStopFlag and while handing a list change to the GUI
//                thread; never together with "LG".
// A loader never touches the widget and never waits for the GUI thread: it works on the
// snapshot in its LoaderJob and posts each change as a queued call tagged with its run token.
// A loader whose token is stale when it gets "Thumb" (StopLoaders ran since it was started)
// ends at once.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

class CFileListCtrl;

struct LoaderJob {
    CFileListCtrl* list = nullptr;      // receives the queued changes; outlives the run
    uint64_t token = 0;                 // LoaderRunToken when the job was made
    int category = 0;                   // Images or Videos for thumbnails
    std::vector<QByteArray> itemTexts;  // the items' names when the run was started
    std::string listing;                // the "Java" listing for the name loader
};

// Start the loader on a new thread; false when no thread could be made.
bool StartThumbnailLoader(LoaderJob job);
bool StartJavaNameLoader(LoaderJob job);

// The thread bodies, also called directly by tests.
void ThumbnailLoader(const LoaderJob& job);
void JavaNameLoader(const LoaderJob& job);

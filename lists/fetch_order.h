// Which item the thumbnail loader asks the phone for next: the items on screen first, then the
// rest in list order. The list says what is on screen as the user scrolls; the newest range
// wins, and an item is handed out once only, however often it scrolls in and out of view.
//
// Threads: ShowFirst on the GUI thread, Next on the loader's thread; both may run at once.
#pragma once

#include <mutex>
#include <vector>

class FetchOrder {
  public:
    explicit FetchOrder(int count);

    // Items first to last (inclusive) are on screen now; an empty or outside range is ignored
    // in the part that is outside the list.
    void ShowFirst(int first, int last);
    // Only these items are to be handed out (a run taken up again for the ones still missing);
    // call before the first Next.
    void Only(const std::vector<int>& items);
    // The next item not handed out yet, or -1 when every item has been.
    int Next();

  private:
    // Caller holds m_mutex.
    int TakeFrom(int* cursor, int end);

    std::mutex m_mutex;
    std::vector<bool> m_handedOut;
    int m_shownCursor = 0;  // the on-screen range still to go: [m_shownCursor, m_shownEnd)
    int m_shownEnd = 0;
    int m_inOrderCursor = 0;
};

/*
 * Hands out each item index at most once, using one flag per item under the mutex. ShowFirst moves
 * the on-screen cursor, and Next drains that range before it falls back to the in-order cursor.
 */
#include "lists/fetch_order.h"

#include <algorithm>

FetchOrder::FetchOrder(int count) : m_handedOut(static_cast<size_t>(std::max(count, 0))) {}

void FetchOrder::ShowFirst(int first, int last) {
    const int count = static_cast<int>(m_handedOut.size());
    std::lock_guard<std::mutex> held(m_mutex);
    m_shownCursor = std::clamp(first, 0, count);
    // Reading the size without the lock works because it never changes after construction. With 10
    // items, ShowFirst(-2, 20) gives [0, 10) and ShowFirst(3, 1) gives the empty [3, 3).
    m_shownEnd = std::clamp(last + 1, m_shownCursor, count);
}

void FetchOrder::Only(const std::vector<int>& items) {
    std::lock_guard<std::mutex> held(m_mutex);
    m_handedOut.assign(m_handedOut.size(), true);
    for (int item : items) {
        if (item >= 0 && item < static_cast<int>(m_handedOut.size())) {
            m_handedOut[static_cast<size_t>(item)] = false;
        }
    }
}

int FetchOrder::Next() {
    std::lock_guard<std::mutex> held(m_mutex);
    int item = TakeFrom(&m_shownCursor, m_shownEnd);
    if (item < 0) item = TakeFrom(&m_inOrderCursor, static_cast<int>(m_handedOut.size()));
    return item;
}

int FetchOrder::TakeFrom(int* cursor, int end) {
    for (; *cursor < end; ++*cursor) {
        if (!m_handedOut[static_cast<size_t>(*cursor)]) {
            m_handedOut[static_cast<size_t>(*cursor)] = true;
            // Post-increment returns this item and leaves the cursor past it.
            return (*cursor)++;
        }
    }
    return -1;
}

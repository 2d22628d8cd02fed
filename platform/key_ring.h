// A fixed ring of key bytes that arrived and are not read yet, for the window and the terminal.
// Bytes beyond its size are dropped; nothing is allocated.
#pragma once

template <int SIZE>
struct KeyRing {
    unsigned char bytes[SIZE];
    int head = 0;
    int count = 0;

    // Appends n bytes, as many as there is room for.
    void push(const unsigned char* b, int n) {
        for (int i = 0; i < n && count < SIZE; ++i) {
            bytes[(head + count) % SIZE] = b[i];
            ++count;
        }
    }
    // The oldest byte; only when count > 0.
    int pop() {
        const int b = bytes[head];
        head = (head + 1) % SIZE;
        --count;
        return b;
    }
    void clear() {
        head = 0;
        count = 0;
    }
};

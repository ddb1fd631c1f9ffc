#pragma once
// A doubly linked list of item pointers whose nodes come from operator new.
// The list does not own its items; it frees its nodes only when asked to.

template <typename T>
class LinkedList {
public:
    struct Node {
        explicit Node(T* anItem) : item(anItem) {}
        Node* next = nullptr;
        Node* previous = nullptr;
        T* item;
    };

    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    void PushBack(Node* node) {
        node->next = nullptr;
        node->previous = last;
        if (last != nullptr) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
        ++count;
    }

    // Frees every node; the items are left alone.
    void DeleteAllNodes() {
        Node* node = first;
        while (node != nullptr) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        first = last = nullptr;
        count = 0;
    }

    Node* first = nullptr;
    Node* last = nullptr;
    int count = 0;
};

// Replaced by the memory manager's operators.

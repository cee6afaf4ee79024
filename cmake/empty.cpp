// Lets a library build while its folders are still empty.

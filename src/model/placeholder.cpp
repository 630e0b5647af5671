// Takes no input, keeps no state and returns constant zero.
int quillvanePlaceholder() { return 0; }

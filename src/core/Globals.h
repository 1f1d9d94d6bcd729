#pragma once
// The mission number carried from the menus into a gameplay scene and from one mission to
// the next; it lives for the whole run, across scene loads.
class Globals {
public:
    /// Mission to play in the next gameplay scene (1-based).
    static inline int currentLevelNumber = 1;
};

#pragma once
// What the program finds beside itself when it runs, not where the build machine had it: the
// content (a folder, or its archive) and the Java host classes. The build lays them out beside
// the executable as an install would (build/PRESET/content links to the source's content,
// content.zip and java/classes are built there), so a copied or moved build finds its own.
#include <filesystem>

namespace app {

// The folder of the running executable (/proc/self/exe); empty when it cannot be told.
std::filesystem::path executableFolder();
// The first of FOLDER/content (a folder with files in it), FOLDER/content.zip and
// FOLDER/../share/knockabout/content beside the executable's FOLDER; "content" in the working
// folder when none is there (the --content check then names what is missing).
std::filesystem::path defaultContent();
// FOLDER/java/classes beside the executable.
std::filesystem::path defaultJavaClasses();

}  // namespace app

// skinform_tool opendlgbench [FILES] [answers]: the open dialog on a folder of many files, the time to its first
// painted list against enumerating the same folder through the shell without a view, then the program's longest
// answer to another thread while the pickers list a folder of that many items (see OpenDialogBench.cpp); "answers"
// runs only the latter.
#pragma once

int OpenDialogBench(int Files, bool AnswersOnly);

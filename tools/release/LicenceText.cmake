# The licence notices that go with a copy of the intro outside the Debian
# package (the Windows zip, the web page): the MIT licence of LICENSE, then
# the typeface's licence for the font's glyph sheet, taken from the package's
# copyright file so the two never disagree. Sets ULVANE_LICENCE_TEXT.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit)
file(READ ${PROJECT_SOURCE_DIR}/tools/release/copyright copyright)
# The stand-alone paragraph is the last "License: bitstream-vera" line; its
# text runs to the end of the file, indented by one space, "." for a blank.
string(FIND "${copyright}" "\nLicense: bitstream-vera\n" start REVERSE)
if(start LESS 0)
  message(FATAL_ERROR "tools/release/copyright has no bitstream-vera licence paragraph")
endif()
math(EXPR start "${start} + 25")
string(SUBSTRING "${copyright}" ${start} -1 vera)
string(REGEX REPLACE "\n \\.\n" "\n\n" vera "\n${vera}")
string(REGEX REPLACE "\n " "\n" vera "${vera}")
string(STRIP "${vera}" vera)
string(STRIP "${mit}" mit)
set(ULVANE_LICENCE_TEXT "${mit}

The notices of the DejaVu Sans Bold typeface: Copyright (c) 2003 by
Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark of
Bitstream, Inc. DejaVu changes are in public domain. Its licence:

${vera}")

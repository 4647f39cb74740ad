# Writes a C++ source holding a file's bytes, for a build step that must
# rerun whenever the file changes:
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DNAMESPACE=ns -DNAME=name -P EmbedFile.cmake
# The source defines ns::name (the bytes, followed by a zero) and ns::nameSize.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Generated from ${INPUT}; do not edit.\n"
  "namespace ${NAMESPACE}\n{\n"
  "extern const char ${NAME}[] = {\n${bytes}0x00 };\n"
  "extern const int ${NAME}Size = ${size};\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

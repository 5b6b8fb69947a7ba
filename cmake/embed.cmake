# Builds a file into a target as a byte array, for data the executable must carry inside itself.
#   kestrin_embed(<target> <file> <header> <name>)
# defines `<name>Bytes` and `<name>Size`, qualified names that <header> declares as
#   extern const unsigned char <name>Bytes[];
#   extern const std::size_t <name>Size;
function(kestrin_embed target file header name)
  get_filename_component(file ${file} ABSOLUTE)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," KESTRIN_EMBED_BYTES "${hex}")
  set(KESTRIN_EMBED_FILE ${file})
  set(KESTRIN_EMBED_HEADER ${header})
  set(KESTRIN_EMBED_NAME ${name})
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" source_name "${name}")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${source_name}.cpp)
  configure_file(${KESTRIN_EMBEDDED_TEMPLATE} ${source} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  target_sources(${target} PRIVATE ${source})
endfunction()
set(KESTRIN_EMBEDDED_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/embedded.cpp.in)

# Turns one Markdown file into a standalone HTML page.
#
#   cmake -DCMARK=<cmark-gfm> -DINPUT=<file.md> -DOUTPUT=<file.html> -P MarkdownToHtml.cmake
#
# cmark-gfm converts the text (tables, autolinks); raw HTML in the Markdown is
# left out. The page's title is the first level-one heading. Links between the
# project's own documents are pointed at their HTML names, as the pages are
# installed side by side.
foreach(var CMARK INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MarkdownToHtml.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${CMARK} --to html --extension table --extension autolink --extension strikethrough ${INPUT}
  OUTPUT_VARIABLE body
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${INPUT}")
endif()

file(STRINGS ${INPUT} headings REGEX "^# ")
list(GET headings 0 title)
string(REGEX REPLACE "^# +" "" title "${title}")
string(REPLACE "&" "&amp;" title "${title}")
string(REPLACE "<" "&lt;" title "${title}")

# The documents' names in the source tree and beside navitrel.dll.
foreach(pair "README.md=readme.html" "INSTALL.md=install.html")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 page)
  string(REPLACE "." "\\." pattern "${source}")
  string(REGEX REPLACE "href=\"([^\"#]*/)?${pattern}" "href=\"${page}" body "${body}")
endforeach()

# The README's pictures stay in the source tree (docs/): the installed pages
# keep their captions and go without them rather than show broken pictures.
string(REGEX REPLACE "<img src=\"docs/[^\"]*[.]png\" alt=\"[^\"]*\" /><br />\n" "" body "${body}")

file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<style>
body { font-family: \"Segoe UI\", Tahoma, Arial, sans-serif; font-size: 15px; line-height: 1.5;
       max-width: 50em; margin: 2em auto; padding: 0 1em; color: #222; }
h1, h2, h3 { line-height: 1.2; }
code, pre { font-family: Consolas, \"Courier New\", monospace; font-size: 14px; background: #f4f4f4; }
pre { padding: 0.6em 0.8em; overflow: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
img { max-width: 100%; }
</style>
</head>
<body>
${body}</body>
</html>
")

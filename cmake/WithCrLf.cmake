# cmake -D from=<file> -D to=<file> -P WithCrLf.cmake: copies a text file with CR LF line ends.
file(READ "${from}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${to}" "${text}")

# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the site's service worker (cmake -P, the last step of the web
# build): every file the site folder holds now, whoever's build step put
# it there, goes into the worker with its SHA-256, and the build's name is
# the digest of them all and of the worker's own code. The worker file is
# rewritten only when it changes. Then each text file and the wasm get a
# gzip copy beside them (NAME.gz, not listed: the worker asks for NAME and
# a host that keeps copies hands out the smaller one), for hosts that
# serve them as they are. A host may serve the folder while it is built
# again: what is written goes to a file of its own first and takes its
# name whole, and a copy that is up to date is left alone.
# Usage: cmake -DSITE=dir -DTEMPLATE=service_worker.js.in -P site_worker.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -DSITE=dir -DTEMPLATE=file -P site_worker.cmake")
endif()
set(worker_name service_worker.js)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files ${worker_name})
# Copies, and files still being written by a build (NAME.new), are no
# files of the site.
list(FILTER files EXCLUDE REGEX "\\.(gz|new)$")
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "${SITE} holds no index.html")
endif()

file(READ "${TEMPLATE}" code)
string(SHA256 everything "${code}")
set(digests "{\n")
set(separator "")
foreach(name IN LISTS files)
  # Names go into a JavaScript string: keep to the plain ones a site has.
  if(NOT name MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "${SITE}/${name}: a name the worker cannot list")
  endif()
  file(SHA256 "${SITE}/${name}" digest)
  string(SHA256 everything "${everything} ${digest} ${name}")
  string(APPEND digests "${separator}  '${name}': '${digest}'")
  set(separator ",\n")
endforeach()
string(APPEND digests "\n}")
string(SUBSTRING "${everything}" 0 16 version)

string(REPLACE "@PELOMIR_SITE_VERSION@" "${version}" code "${code}")
string(REPLACE "@PELOMIR_SITE_DIGESTS@" "${digests}" code "${code}")
set(output "${SITE}/${worker_name}")
set(old "")
if(EXISTS "${output}")
  file(READ "${output}" old)
endif()
if(NOT old STREQUAL code)
  file(WRITE "${output}.new" "${code}")
  file(RENAME "${output}.new" "${output}")
endif()

# The copies, made again only where the file is newer than its copy (a
# copy made after its file, or at the same instant, is up to date).
find_program(GZIP gzip REQUIRED)
foreach(name IN LISTS files ITEMS ${worker_name})
  if(NOT name MATCHES "\\.(html|css|js|wasm|webmanifest)$")
    continue()
  endif()
  set(file "${SITE}/${name}")
  if(EXISTS "${file}.gz" AND "${file}.gz" IS_NEWER_THAN "${file}")
    continue()
  endif()
  execute_process(COMMAND "${GZIP}" -9 -n -c "${file}"
                  OUTPUT_FILE "${file}.gz.new" RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE "${file}.gz.new")
    message(FATAL_ERROR "${file}: no gzip copy made")
  endif()
  file(RENAME "${file}.gz.new" "${file}.gz")
endforeach()

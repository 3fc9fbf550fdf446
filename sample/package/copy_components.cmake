# Copies FROM/<source> to TO/<name> for each "<source>=<name>" of COMPONENTS whose source exists;
# removes a stale copy whose source is gone. COMPONENTS separates the pairs with "|".
file(MAKE_DIRECTORY ${TO})
string(REPLACE "|" ";" pairs "${COMPONENTS}")
foreach(pair ${pairs})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 src)
  list(GET parts 1 dst)
  if(EXISTS ${FROM}/${src})
    file(COPY_FILE ${FROM}/${src} ${TO}/${dst} ONLY_IF_DIFFERENT)
  elseif(EXISTS ${TO}/${dst})
    file(REMOVE ${TO}/${dst})
  endif()
endforeach()

" Config text for orvane: '#' comments, and :make checks the file with the
" orvane compiler plugin.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal commentstring=#\ %s comments=:#
compiler orvane
let b:undo_ftplugin = 'setlocal commentstring< comments< makeprg< errorformat<'

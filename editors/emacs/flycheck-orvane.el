;;; flycheck-orvane.el --- Flycheck checker for orvane config text  -*- lexical-binding: t -*-

;;; Commentary:

;; The checker `orvane' runs "orvane -check -explain" on the file on disk (not
;; a copy of the buffer), so a byte order mark or UTF-16 is judged as CI
;; judges it; it runs on saved buffers only.  The columns of the explanations
;; count bytes; they are turned into columns of characters here.
;;
;;   (require 'flycheck-orvane)   ; then M-x flycheck-mode in an orvane-mode buffer

;;; Code:

(require 'flycheck)
(require 'orvane)

(defun flycheck-orvane--columns (errors)
  "ERRORS with each byte column turned into a column of characters."
  (dolist (err errors errors)
    (let ((line (flycheck-error-line err))
          (column (flycheck-error-column err)))
      (when (and line column)
        (with-current-buffer (flycheck-error-buffer err)
          (save-excursion
            (goto-char (orvane-byte-position line column))
            (setf (flycheck-error-column err) (1+ (- (point) (line-beginning-position))))))))))

(flycheck-define-checker orvane
  "orvane config text, checked by the command itself."
  :command ("orvane" "-check" "-explain" "-if" source-original)
  :standard-input nil
  :predicate flycheck-buffer-saved-p
  :error-patterns
  ((error line-start (file-name) ":" line ":" column ": error: " (message) line-end)
   (warning line-start (file-name) ":" line ":" column ": warning: " (message) line-end)
   (info line-start (file-name) ":" line ":" column ": note: " (message) line-end)
   (error line-start (file-name (not (any " :\n")) (minimal-match (zero-or-more (not (any ":\n")))))
          ": error: " (message) line-end)
   (warning line-start (file-name (not (any " :\n")) (minimal-match (zero-or-more (not (any ":\n")))))
            ": warning: " (message) line-end))
  :error-filter (lambda (errors) (flycheck-orvane--columns (flycheck-fill-empty-line-numbers errors)))
  :modes orvane-mode)

(add-to-list 'flycheck-checkers 'orvane)

(provide 'flycheck-orvane)

;;; flycheck-orvane.el ends here

;;; orvane.el --- Config text for orvane: a major mode and a Flymake backend  -*- lexical-binding: t -*-

;;; Commentary:

;; `orvane-mode' is chosen by what a file holds: the first character that is
;; not blank and not in a `#' comment is `{', then blanks and a digit.
;; `orvane-flymake' checks the file on disk with "orvane -check -explain", so a
;; byte order mark or UTF-16 is judged as CI judges it; it reports what the
;; file held when it was last saved.  The columns of the explanations count
;; bytes; they are turned into places of the buffer here.
;;
;;   (require 'orvane)   ; then M-x flymake-mode in an orvane-mode buffer

;;; Code:

(require 'flymake)

(defgroup orvane nil
  "Config text for orvane."
  :group 'languages)

(defcustom orvane-executable "orvane"
  "The orvane command."
  :type 'string)

(defconst orvane-placed-regexp
  "^\\([^ \n].*?\\):\\([0-9]+\\):\\([0-9]+\\): \\(error\\|warning\\|note\\): \\(.*\\)$"
  "An explanation with a place: FILE:LINE:COLUMN: severity: text.")

(defconst orvane-whole-regexp "^\\([^ \n][^:\n]*\\): \\(error\\|warning\\): \\(.*\\)$"
  "An explanation about a file as a whole: NAME: severity: text.")

(defun orvane-byte-position (line column)
  "The buffer position of byte COLUMN (from 1) of line LINE, within that line."
  (save-excursion
    (save-restriction
      (widen)
      (goto-char (point-min))
      (forward-line (1- line))
      (let* ((start (point))
             (end (line-end-position))
             (at (byte-to-position (+ (position-bytes start) (1- column)))))
        (max start (min (or at end) end))))))

(defun orvane-explanations (buffer)
  "The explanations in the current buffer (the command's standard error), for BUFFER.
Each is (BEGIN END TYPE TEXT), TYPE being :error, :warning or :note."
  (let (found)
    (goto-char (point-min))
    (while (not (eobp))
      (cond
       ((looking-at orvane-placed-regexp)
        (let* ((line (string-to-number (match-string 2)))
               (column (string-to-number (match-string 3)))
               (type (intern (concat ":" (match-string 4))))
               (text (match-string 5))
               (begin (with-current-buffer buffer (orvane-byte-position line column)))
               (end (with-current-buffer buffer
                      (save-excursion
                        (goto-char begin)
                        (if (eolp) begin (1+ begin))))))
          (push (list begin end type text) found)))
       ((looking-at orvane-whole-regexp)
        (let ((type (intern (concat ":" (match-string 2))))
              (text (concat (match-string 1) ": " (match-string 3))))
          (with-current-buffer buffer
            (save-excursion
              (save-restriction
                (widen)
                (goto-char (point-min))
                (push (list (point) (line-end-position) type text) found)))))))
      (forward-line 1))
    (nreverse found)))

(defvar-local orvane--flymake-process nil)

(defun orvane-flymake (report-fn &rest _args)
  "Flymake backend: check the file on disk and call REPORT-FN with what it holds."
  (let ((file (buffer-file-name)))
    (if (not file)
        (funcall report-fn nil)
      (when (process-live-p orvane--flymake-process)
        (kill-process orvane--flymake-process))
      (let ((source (current-buffer))
            (output (generate-new-buffer " *orvane-flymake*")))
        (setq orvane--flymake-process
              (make-process
               :name "orvane-flymake" :noquery t :connection-type 'pipe
               :buffer (generate-new-buffer " *orvane-flymake-stdout*")
               :stderr output
               :command (list orvane-executable "-check" "-explain" "-if" (file-local-name file))
               :sentinel
               (lambda (process _event)
                 (when (memq (process-status process) '(exit signal))
                   (unwind-protect
                       (when (and (buffer-live-p source)
                                  (eq process (buffer-local-value 'orvane--flymake-process source)))
                         ;; The standard error arrives through a pipe process of its own.
                         (accept-process-output nil 0.05)
                         (with-current-buffer output
                           (funcall report-fn
                                    (mapcar (lambda (found)
                                              (flymake-make-diagnostic source (nth 0 found) (nth 1 found)
                                                                       (nth 2 found) (nth 3 found)))
                                            (orvane-explanations source)))))
                     (kill-buffer (process-buffer process))
                     (kill-buffer output))))))))))

(defconst orvane-font-lock-keywords
  '(("\\_<\\(?:0[xX][0-9a-fA-F]*\\|[0-9]+\\)\\_>" . font-lock-constant-face)
    ("[][{}]" . font-lock-builtin-face)
    (";" . font-lock-keyword-face)))

;;;###autoload
(define-derived-mode orvane-mode prog-mode "orvane"
  "Major mode for orvane config text."
  (modify-syntax-entry ?# "<" orvane-mode-syntax-table)
  (modify-syntax-entry ?\n ">" orvane-mode-syntax-table)
  (setq-local comment-start "# ")
  (setq-local comment-end "")
  (setq-local font-lock-defaults '(orvane-font-lock-keywords))
  (add-hook 'flymake-diagnostic-functions #'orvane-flymake nil t))

;;;###autoload
(defun orvane-text-p ()
  "Whether the buffer holds config text and its name chooses no mode but `text-mode'.
So a C table of hex words in a .h or .inc file stays C: Emacs has no mode
for .inc, where vim takes such a file for Pascal."
  (and (not (and buffer-file-name (string-match-p "\\.inc\\'" buffer-file-name)))
       (memq (and buffer-file-name
                  (assoc-default (file-name-sans-versions buffer-file-name) auto-mode-alist #'string-match))
             '(nil text-mode))
       (save-excursion
         (goto-char (point-min))
         (looking-at "\\(?:\\(?:[ \t\r\n]\\|#[^\n]*\\)*\\){[ \t]*[0-9]"))))

;;;###autoload
(add-to-list 'magic-mode-alist '(orvane-text-p . orvane-mode))

(provide 'orvane)

;;; orvane.el ends here
